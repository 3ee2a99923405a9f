// The driver probe and its report.
#include "engine/hardware_info.h"

#include <GL/glew.h>

#include <cstdio>

#include "engine/debug_log.h"
#include "platform/core/stream.h"

namespace {

// Returns 1 if the name occurs anywhere in the extension string, as a plain substring search.
int32_t Has(const std::string& extensions, const char* name) {
  return extensions.find(name) != std::string::npos ? 1 : 0;
}

// glGetString gives Null without a context or on a driver fault.
std::string GLText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

int32_t GLInteger(GLenum name) {
  // Starts at 0 so a query the driver rejects reads as 0 rather than an undefined value.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

}  // namespace

void THardwareInfo::SetStrings(const std::string& vendor, const std::string& renderer, const std::string& version,
                               const std::string& extensions) {
  hw_vendor = vendor;
  hw_renderer = renderer;
  hw_version = version;
  hw_extensions = extensions;
  hw_vbo = Has(extensions, "GL_ARB_vertex_buffer_object");
  hw_tex_compression = Has(extensions, "GL_ARB_texture_compression");
  hw_s3tc = Has(extensions, "GL_EXT_texture_compression_s3tc");
  hw_anisotropic = Has(extensions, "GL_EXT_texture_filter_anisotropic");
  hw_multitexture = Has(extensions, "GL_ARB_multitexture");
  hw_env_combine = Has(extensions, "GL_EXT_texture_env_combine");
  hw_cube_map = Has(extensions, "GL_ARB_texture_cube_map");
  hw_depth_texture = Has(extensions, "GL_ARB_depth_texture");
  hw_vertex_program = Has(extensions, "GL_ARB_vertex_program");
  hw_fragment_program = Has(extensions, "GL_ARB_fragment_program");
  hw_shader_objects = Has(extensions, "GL_ARB_shader_objects");
  hw_vertex_shader = Has(extensions, "GL_ARB_vertex_shader");
  hw_fragment_shader = Has(extensions, "GL_ARB_fragment_shader");
  hw_glsl_100 = Has(extensions, "GL_ARB_shading_language_100");
  // Shader objects count only when the vertex and fragment shader extensions are both present as
  // well.
  if (!(hw_vertex_shader && hw_fragment_shader)) hw_shader_objects = 0;
}

int THardwareInfo::GetInfo() {
  // Without a current context GLText yields empty strings, so every extension flag comes out 0.
  SetStrings(GLText(GL_VENDOR), GLText(GL_RENDERER), GLText(GL_VERSION), GLText(GL_EXTENSIONS));
  hw_max_texture_units = GLInteger(GL_MAX_TEXTURE_UNITS);
  hw_max_texture_size = GLInteger(GL_MAX_TEXTURE_SIZE);
  hw_max_lights = GLInteger(GL_MAX_LIGHTS);
  // Selecting the colour matrix is the only reliable test of the imaging subset.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Old errors are drained above so the error read after selecting GL_COLOR comes only from that
  // call; the mode in force is saved and put back so the probe leaves the context as it found it.
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_COLOR);
  hw_colour_matrix = glGetError() == GL_NO_ERROR ? 1 : 0;
  glMatrixMode(static_cast<GLenum>(mode));
  return 0;
}

std::vector<std::string> THardwareInfo::ReportLines() {
  std::vector<std::string> lines = {
      "Quill3D Hardwareinfo:",
      "",
      "Vendor:         " + hw_vendor,
      "Renderer:       " + hw_renderer,
      "OpenGL-Version: " + hw_version,
      "",
      "Max Texture Units: " + std::to_string(hw_max_texture_units),
      "Max Texture Size:  " + std::to_string(hw_max_texture_size),
      "Max Lights:        " + std::to_string(hw_max_lights),
      "",
      "OpenGL Extensions:",
  };
  // Each name ends at a blank; text after the last blank is not a whole name.
  size_t start = 0;
  // Worked example: extensions "A B " give the lines A and B, while "A B" gives only A.
  for (size_t blank = hw_extensions.find(' '); blank != std::string::npos; blank = hw_extensions.find(' ', start)) {
    lines.push_back(hw_extensions.substr(start, blank - start));
    start = blank + 1;
  }
  lines.push_back("");
  lines.push_back("- Ready -");
  return lines;
}

// to_file 0 prints to standard output and flushes it so the report shows at once; any other value
// writes the file.
int THardwareInfo::DisplayInfo(int to_file) {
  const std::vector<std::string> lines = ReportLines();
  if (to_file == 0) {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return 0;
  }
  const auto file = TStream::OpenWrite("Quill3DLog.txt");
  // A file that cannot be opened is logged and the report dropped; the return value is 0 either
  // way.
  if (!file) {
    EngineDebugLog("ERROR: Cannot write Quill3DLog.txt");
    return 0;
  }
  for (const std::string& line : lines) file->WriteLine(line);
  file->Close();
  return 0;
}
