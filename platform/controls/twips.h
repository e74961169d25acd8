#pragma once

// Places and sizes are given in twips (1/1440 inch) at the screen's logical resolution.
namespace platform {

float twipsPerPixel();
int toPixels(float twips);
float toTwips(double pixels);

}  // namespace platform
