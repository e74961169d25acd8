#pragma once

namespace platform {

// Settings for Qt that must be made before the application object exists: where the window can
// be kept above the others, and how its pixels reach the X server. Choices the user made in the
// environment are left alone.
void prepareDesktopSession();

}  // namespace platform
