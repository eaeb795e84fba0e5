// The platform layer's sources are added here as they are written.
namespace nivra {}
