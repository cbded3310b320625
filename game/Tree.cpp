/*
 * Gives ModelProp the tree's model and box size.
 */
#include "game/Tree.h"

Tree::Tree() : ModelProp("assets/models/tree_cardboard.dae", kTreeHalfExtents) {}
