#pragma once

// Registers, once per process, the accessibility interfaces of the controls whose Qt
// interface reads wrongly to a screen reader: a lookup box (and a grid's drop-down cell
// editor) reads as its label with its choice as its value, a count panel as its title with
// the count as its value, a grid as a table whose focus is its current cell or its open
// editor, and neither a navigator nor a child window claims the focus of a control in it.
// The controls call it when built; calling it again does nothing.
void InstallAccessibleControls();
