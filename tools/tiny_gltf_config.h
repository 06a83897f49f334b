#pragma once
// The glTF library as the model generator uses it, to write models: it
// decodes and encodes no images (the models carry none).
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
