// One node of the tree of teeth that the leaf hierarchy builder grows: a root per half of the
// blade (depth 0), a tooth node per ranked tip (its row in the leaf segmentation) and a split
// node (row -1) per secondary split, under which the subordinate part's nodes hang. A node
// owns its children and destroys them with itself. The element type takes no part.
#pragma once

#include <memory>
#include <vector>

template <class T>
class HierarchyTreeNode {
 public:
  HierarchyTreeNode() = default;
  HierarchyTreeNode(const HierarchyTreeNode&) = delete;
  HierarchyTreeNode& operator=(const HierarchyTreeNode&) = delete;

  void setDepth(int value) { depth = value; }
  int getDepth() const { return depth; }
  // The tooth's row in the leaf segmentation; -1 for a split node.
  void setCurveIdx(int value) { curveIdx = value; }
  int getCurveIdx() const { return curveIdx; }

  // Appends a child of that curve index one level deeper and returns it.
  HierarchyTreeNode* addChild(int curveIndex);
  // The children in insertion order; they stay owned by this node.
  std::vector<HierarchyTreeNode*> getChildren() const;

 private:
  int depth = 0;
  int curveIdx = 0;
  std::vector<std::unique_ptr<HierarchyTreeNode>> children;
};
