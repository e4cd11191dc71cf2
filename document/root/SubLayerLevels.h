#pragma once
// Nesting levels of sub-layers: a layer placed in another layer's cel sits one level below it.
// After a layer moves, or a master page layer takes its place at the top, the levels of the
// layers inside it are renumbered from its own.

class CDbDatabase;
class CDbLayer;

// Every sub-layer found in the layer's cels gets the layer's level plus one, recursively. With a
// document only the cels of its current state are walked, without one the cels of every state.
void UpdateSubLayerLevels(CDbDatabase* document, CDbLayer* layer);
