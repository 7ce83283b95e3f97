#pragma once

// Gives the offscreen platform, when it is the one chosen, one screen NORMFOND_TEST_SCREEN
// ("1024x768") large, 1920x1200 unless told, so the frame's described bounds fit on it;
// call it before the application is made. Other platforms keep their screens.
void ConfigureOffscreenScreen();
