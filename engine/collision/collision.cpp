// Collision kit placeholder until the kit's first module lands.
namespace collision_placeholder {
int Linked() { return 0; }
}  // namespace collision_placeholder
