// Engine library placeholder until the engine's first module lands.
namespace engine_placeholder {
int Linked() { return 0; }
}  // namespace engine_placeholder
