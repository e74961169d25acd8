# The Debian packages of the narrow faces the clock face's time fits in, one of them enough:
# Liberation Sans Narrow, Nimbus Sans Narrow (platform/controls/form_window.cpp asks for them in
# this order).
set(DESKCLOCK_FACE_FONT_PACKAGES fonts-liberation fonts-urw-base35)
