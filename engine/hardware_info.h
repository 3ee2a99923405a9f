// THardwareInfo: what the OpenGL driver offers, probed once per context (its
// strings, extension flags and limits), and the readable report of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class THardwareInfo {
 public:
  static inline std::string hw_vendor, hw_renderer, hw_version, hw_extensions;
  static inline int32_t hw_vbo = 0;
  static inline int32_t hw_tex_compression = 0;
  static inline int32_t hw_s3tc = 0;
  static inline int32_t hw_anisotropic = 0;
  static inline int32_t hw_multitexture = 0;
  static inline int32_t hw_env_combine = 0;
  static inline int32_t hw_cube_map = 0;
  static inline int32_t hw_depth_texture = 0;
  static inline int32_t hw_vertex_program = 0;
  static inline int32_t hw_fragment_program = 0;
  static inline int32_t hw_shader_objects = 0;
  static inline int32_t hw_vertex_shader = 0;
  static inline int32_t hw_fragment_shader = 0;
  static inline int32_t hw_glsl_100 = 0;
  static inline int32_t hw_max_texture_units = 0;
  static inline int32_t hw_max_texture_size = 0;
  static inline int32_t hw_max_lights = 0;
  // 1 when the context accepts the colour matrix stack (the imaging subset);
  // the 2D switch pushes and pops it only then.
  static inline int32_t hw_colour_matrix = 0;

  // Fills everything from the current context.
  static int GetInfo();
  // Sets the strings and the extension flags (the part of GetInfo that needs no context).
  static void SetStrings(const std::string& vendor, const std::string& renderer, const std::string& version,
                         const std::string& extensions);
  // The report's lines.
  static std::vector<std::string> ReportLines();
  // Writes the report to "Quill3DLog.txt" in the working folder, or to
  // standard output when to_file is 0.
  static int DisplayInfo(int to_file = 0);
};
