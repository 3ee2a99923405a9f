// The 2D switch: the attribute and matrix stacks hold the 2D layer's state
// while the engine draws, and the engine's while the 2D layer draws.
#include "engine/flint_2d.h"

#include <GL/glew.h>

#include "engine/global.h"
#include "engine/world.h"
#include "platform/display/draw_2d.h"

int TFlint2D::Begin2D() {
  glPopClientAttrib();
  glPopAttrib();
  PopMatrixStacks();  // ends with the modelview matrix selected, as the 2D layer expects
  return 0;
}

int TFlint2D::End2D() {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  PushMatrixStacks();
  TGlobal::EnableStates();
  glDisable(GL_TEXTURE_2D);
  Apply3DSettings();
  // The 2D layer draws filled; the engine's wireframe choice comes back here.
  glPolygonMode(GL_FRONT, wireframe_enabled ? GL_LINE : GL_FILL);
  return 0;
}

int TFlint2D::Text(int x, int y, const std::string& text) {
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glClientActiveTextureARB(GL_TEXTURE0_ARB);
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnable(GL_BLEND);
  // Glyphs carry their coverage in alpha.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (const auto font = BuiltInFont2D()) {
    DrawTextRaw2D(*font, text, static_cast<float>(x), static_cast<float>(y));
  }
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  return 0;
}
