#pragma once

// Gives this test process a home and settings folder of its own (a fresh temporary folder,
// removed at exit), so that tests run side by side never read or write each other's
// settings, nor the user's. Call first in main, before Qt reads any standard path.
void IsolateTestHome();
