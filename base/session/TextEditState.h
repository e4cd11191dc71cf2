#pragma once
// Whether a text element is being edited in place on the canvas. Set when in-place editing
// begins and cleared when it ends; read by the string factory's busy test.

bool IsEditingText();
void SetEditingText(bool editing);
