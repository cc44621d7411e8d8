// Placeholder until the layer has its first module.
namespace vitanor_print_placeholder {}
