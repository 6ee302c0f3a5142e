/*
 * Checks a model first by itself, with its starting values, snake settings, properties and printed
 * text, and then inside a small document. That document is a stack of slices at chosen positions
 * with one model, and its helper attaches an item to both a slice and the model. Because both
 * sides list the same item, the later tests delete one side and look at what the other still
 * holds. The rest covers the order of items by slice position, selection, buddies and containment.
 */
#include "stack/model.h"

#include <iostream>
#include <memory>

#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "tests/common/testing.h"
#include "tests/stack/stack_testing.h"

namespace {

// A stack of slices without images at the given absolute positions, and a model of a geometry.
struct Document {
  // Names and indices follow the order of the list and not the positions: {3, 1, 2} puts "s0" at
  // position 3 and "s1" at 1.
  explicit Document(std::initializer_list<float> positions,
                    MPrimitive geometry = PrimitivePolygon) {
    int i = 0;
    for (float position : positions) {
      StackSlice* slice = new StackSlice;
      slice->setName("s" + std::to_string(i++));
      slice->setStack(&stack);
      slice->setAbsolutePosition(position);
      stack.addSlice(slice);
    }
    model = addModel(stack, "m", geometry);
  }

  // A new attached item of the model on slice s.
  ModelItem* item(int s, const Vertices<int>& vertices) {
    return addItem(model, stack.getSlice(s), vertices);
  }

  Stack stack;
  // Held by the stack at index 0, so this pointer must not be used after deleteModel(0).
  Model* model;
};

}  // namespace

TEST(Model, NewModelValues) {
  const Model model;
  EXPECT_EQ(model.getName(), "<model>");
  EXPECT_EQ(model.getNumItems(), 0);
  EXPECT_FALSE(model.hasSnakeConfig());
  EXPECT_EQ(model.getSnakeConfig(), nullptr);
  // The defaults but for the cap flags, which stay undefined.
  ModelProperties p = model.getProperties();
  EXPECT_FALSE(p.hasBeginCapFlag());
  EXPECT_FALSE(p.hasEndCapFlag());
  // Equality also counts which properties are defined, so both flags need a value before the
  // comparison; false is what the defaults hold.
  p.setBeginCapFlag(false);
  p.setEndCapFlag(false);
  ModelProperties defaults;
  defaults.setDefaults();
  EXPECT_TRUE(p == defaults);
  ModelItemProperties items;
  items.setDefaults();
  // The model's item properties are the general defaults except for a point size of 3.
  items.setPointSize(3);
  EXPECT_TRUE(model.getItemProperties() == items);
}

TEST(Model, SnakeSettingsAreCopiedIntoTheModelsOwnRecord) {
  Model model;
  SnakeConfig config;
  config.setDistance(7);
  model.setSnakeConfig(config);
  // The pointer stays valid across a second call: the new settings are written into the record
  // already there, so the distance seen through it goes from 7 to 9.
  const SnakeConfig* held = model.getSnakeConfig();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, &config);
  config.setDistance(9);
  model.setSnakeConfig(config);
  EXPECT_EQ(model.getSnakeConfig(), held);
  EXPECT_EQ(held->getDistance(), 9);
}

// This replaces and does not merge: a new model starts with the default values, and after taking a
// record that defines only the geometry, the rendering mode is undefined.
TEST(Model, SetPropertiesTakesExactlyWhatTheArgumentDefines) {
  Model model;
  ModelProperties only;
  only.setGeometry(PrimitiveRegion);
  model.setProperties(only);
  EXPECT_TRUE(model.getProperties() == only);
  EXPECT_FALSE(model.getProperties().definesRenderingMode());
}

TEST(Model, Print) {
  Model model;
  model.setName("Apex");
  testing::internal::CaptureStdout();
  model.print("models");
  // An empty title leaves out the title line altogether, with no blank line in its place.
  model.print("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "models\n  Name = Apex\n  --- end attributes ---\n"
            "  Name = Apex\n  --- end attributes ---\n");
}

TEST(ModelItemOwner, DeletingAModelRemovesItsItemsFromTheirSlices) {
  Document d({0, 1});
  d.item(0, vertexSet({{1, 1}}));
  d.item(1, vertexSet({{2, 2}}));
  Model* other = new Model;
  d.stack.addModel(other);
  // Attached to the second model but on slice 0, beside an item of the first, to show that only
  // the deleted model's items leave the slice.
  ModelItem* kept = new ModelItem;
  kept->setModel(other);
  kept->setSlice(d.stack.getSlice(0));
  kept->attach();
  d.stack.deleteModel(0);
  EXPECT_EQ(d.stack.getSlice(0)->getNumItems(), 1);
  EXPECT_EQ(d.stack.getSlice(0)->getItem(0), kept);
  EXPECT_EQ(d.stack.getSlice(1)->getNumItems(), 0);
}

TEST(ModelItemOwner, DeletingASliceRemovesItsItemsFromTheirModels) {
  Document d({0, 1});
  d.item(0, vertexSet({{1, 1}}));
  ModelItem* second = d.item(1, vertexSet({{2, 2}}));
  d.stack.deleteSlice(0);
  ASSERT_EQ(d.model->getNumItems(), 1);
  EXPECT_EQ(d.model->getItem(0), second);
  // Clearing the stack removes the models as well as the slices.
  d.stack.clear();
  EXPECT_EQ(d.stack.getNumModels(), 0);
}

TEST(ModelItemOwner, AddAndRemoveItems) {
  Model model;
  // These items are local variables, so removing them from the model must only take them off its
  // list and not delete them.
  ModelItem a, b;
  model.addItem(&a);
  model.addItem(&b);
  // Adding an item twice keeps one entry, and removing one that is no longer listed does nothing.
  model.addItem(&a);
  EXPECT_EQ(model.getNumItems(), 2);
  model.removeItem(&b);
  model.removeItem(&b);
  EXPECT_EQ(model.getNumItems(), 1);
  model.removeAllItems();
  EXPECT_EQ(model.getNumItems(), 0);
}

TEST(ModelItemOwner, SortsByTheAbsolutePositionsOfTheSlices) {
  Document d({3, 1, 2});
  ModelItem* at3 = d.item(0, vertexSet({{0, 0}}));
  ModelItem* at1 = d.item(1, vertexSet({{0, 0}}));
  ModelItem* at2 = d.item(2, vertexSet({{0, 0}}));
  EXPECT_FALSE(d.model->isSorted());
  d.model->sort();
  EXPECT_TRUE(d.model->isSorted());
  EXPECT_EQ(d.model->getItem(0), at1);
  EXPECT_EQ(d.model->getItem(1), at2);
  EXPECT_EQ(d.model->getItem(2), at3);
  // A model without items counts as sorted.
  EXPECT_TRUE(Model().isSorted());
}

TEST(ModelItemOwner, SortKeepsTheFirstOfEqualKeysFirst) {
  // The second and third slice share position 1, so position alone cannot decide between b and c.
  Document d({2, 1, 1});
  ModelItem* a = d.item(0, vertexSet({{0, 0}}));
  ModelItem* b = d.item(1, vertexSet({{0, 0}}));
  ModelItem* c = d.item(2, vertexSet({{0, 0}}));
  d.model->sort();
  // Selection of the first smallest: b, then among (a, c) at 2, 1 the c; a last.
  EXPECT_EQ(d.model->getItem(0), b);
  EXPECT_EQ(d.model->getItem(1), c);
  EXPECT_EQ(d.model->getItem(2), a);
}

TEST(ModelItemOwner, SelectedItemsBuddiesAndIntersection) {
  Document d({0, 1});
  ModelItem* a = d.item(0, vertexSet({{0, 0}, {1, 1}}));
  ModelItem* b = d.item(0, vertexSet({{2, 2}}));
  ModelItem* c = d.item(1, vertexSet({{3, 3}}));
  EXPECT_EQ(d.model->getSelectedItem(), nullptr);
  b->getSelection().set(true);
  c->getSelection().set(true, 0, true);
  EXPECT_EQ(d.model->getSelectedItem(), b);
  EXPECT_EQ(d.model->getSelectedItems(), (std::vector<ModelItem*>{b, c}));
  EXPECT_EQ(d.model->buddyItem(*a), b);
  ModelItemProperties thick;
  thick.setLineWidth(3);
  // With a different line width b no longer matches a, so the buddy of a becomes c on the other
  // slice, and b has none.
  b->setProperties(thick);
  EXPECT_EQ(d.model->buddyItem(*a), c);
  EXPECT_EQ(d.model->buddyItem(*b), nullptr);
  // The result holds the model's items on this slice; c lies on slice 1 and is left out.
  EXPECT_EQ(d.stack.getSlice(0)->intersection(*d.model), (std::vector<ModelItem*>{a, b}));
}

TEST(Model, PartiallyContainsAnItemOfAnotherModelOnTheSameSlice) {
  Document d({0, 1});
  d.item(0, vertexSet({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  Model* points = new Model;
  points->getProperties().setGeometry(PrimitivePolypoint);
  d.stack.addModel(points);
  ModelItem* inside = new ModelItem;
  inside->setModel(points);
  inside->setSlice(d.stack.getSlice(1));
  inside->setVertices(vertexSet({{5, 5}}));
  inside->attach();
  // The point (5, 5) lies within the square from 0 to 10, but on another slice, so it does not
  // count.
  EXPECT_FALSE(d.model->partiallyContains(*points));
  inside->setSlice(d.stack.getSlice(0));
  // The item is already listed in its model, so after the change of slice only the slice side is
  // attached again.
  inside->attachToSlice();
  EXPECT_TRUE(d.model->partiallyContains(*points));
  // The relation has a direction: the points do not contain the polygon.
  EXPECT_FALSE(points->partiallyContains(*d.model));
}
