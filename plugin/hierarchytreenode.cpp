/*
 * Creates children one level below their parent and hands out plain pointers to them; the bodies
 * live here, so the element types are limited to the four instantiated at the end.
 */
#include "plugin/hierarchytreenode.h"

template <class T>
HierarchyTreeNode<T>* HierarchyTreeNode<T>::addChild(int curveIndex) {
  children.push_back(std::make_unique<HierarchyTreeNode>());
  HierarchyTreeNode& child = *children.back();
  child.setDepth(depth + 1);
  child.setCurveIdx(curveIndex);
  return &child;
}

template <class T>
std::vector<HierarchyTreeNode<T>*> HierarchyTreeNode<T>::getChildren() const {
  // Adding children later moves the owning pointers, not the nodes, so these stay valid.
  std::vector<HierarchyTreeNode*> list;
  list.reserve(children.size());
  for (const auto& child : children) list.push_back(child.get());
  return list;
}

template class HierarchyTreeNode<int>;
template class HierarchyTreeNode<float>;
template class HierarchyTreeNode<double>;
template class HierarchyTreeNode<long double>;
