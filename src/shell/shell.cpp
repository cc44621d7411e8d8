// Placeholder until the layer has its first module.
namespace vitanor_shell_placeholder {}
