// Placeholder until the layer has its first module.
namespace vitanor_nutrition_placeholder {}
