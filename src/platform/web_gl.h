// The browser's form of glTexImage2D. Internal format 2 (luminance and
// alpha from RGB data) has no WebGL equivalent: the upload becomes
// luminance-alpha data, luminance from red, alpha opaque, which is what
// the desktop GL stores for it.
#pragma once

void WebTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                   GLint border, GLenum format, GLenum type, const void* pixels);
