#pragma once
// The glTF library as every part of the program sees it: it decodes no
// images (the models carry none) and has no file access of its own.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
