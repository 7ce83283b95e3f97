#pragma once

// Registers, once per process, the accessibility interfaces of the controls whose Qt
// interface reads wrongly to a screen reader: a lookup box reads as its label with its
// choice as its value, a count panel as its title with the count as its value. The
// controls call it when built; calling it again does nothing.
void InstallAccessibleControls();
