#include "scene_import.h"

#include <assimp/BaseImporter.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <memory>
#include <set>

#include "header_precheck.h"
#include "model_format.h"
#include "obj_statements.h"
#include "off_reader.h"
#include "one_line.h"
#include "sealed_io_system.h"
#include "view_check.h"

namespace veldot::depth {

namespace {

// Nodes visited at most: a scene graph is a tree, but a hostile one may be very wide.
constexpr std::size_t kMaxNodes = 1'000'000;

[[noreturn]] void failInput(const std::string& name, const std::string& what) {
  throw Error(Error::Kind::Input, name + ": " + what);
}

// Leaves the importer with only the loaders of format, so that bytes are never handed to any
// other of Assimp's many parsers. Unregistered loaders are the caller's to delete.
void keepOnlyLoadersOf(Assimp::Importer& importer, ModelFormat format) {
  std::vector<Assimp::BaseImporter*> others;
  for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
    Assimp::BaseImporter* loader = importer.GetImporter(i);
    std::set<std::string> extensions;
    loader->GetExtensionList(extensions);
    if (!extensions.contains(extensionOf(format))) others.push_back(loader);
  }
  for (Assimp::BaseImporter* loader : others) {
    importer.UnregisterLoader(loader);
    delete loader;
  }
}

// Moves each mesh's faces of no indices past its face count (they stay in the array, which is
// freed whole by its own allocation, so nothing leaks and nothing is freed twice), and sets its
// primitive types from the faces that remain: triangulation asserts that a mesh said to hold
// polygons holds one.
void normaliseFaces(aiScene& scene) {
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    aiMesh* mesh = scene.mMeshes[m];
    if (mesh == nullptr || mesh->mFaces == nullptr) continue;
    unsigned kept = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices == 0 || face.mIndices == nullptr) continue;
      if (f != kept) {
        std::swap(mesh->mFaces[kept].mNumIndices, face.mNumIndices);
        std::swap(mesh->mFaces[kept].mIndices, face.mIndices);
      }
      ++kept;
    }
    mesh->mNumFaces = kept;
    unsigned types = 0;
    for (unsigned f = 0; f < kept; ++f) {
      const unsigned count = mesh->mFaces[f].mNumIndices;
      types |= count == 1   ? aiPrimitiveType_POINT
               : count == 2 ? aiPrimitiveType_LINE
               : count == 3 ? aiPrimitiveType_TRIANGLE
                            : aiPrimitiveType_POLYGON;
    }
    mesh->mPrimitiveTypes = types;
  }
}

struct Instance {
  const aiNode* node;
  aiMatrix4x4 transform;  // node to scene
};

std::size_t triangleCount(const aiMesh& mesh) {
  std::size_t count = 0;
  for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
    if (mesh.mFaces[f].mNumIndices == 3) ++count;
  }
  return count;
}

// Every node with its transform to the scene, iteratively (a deep scene cannot exhaust the
// stack), refusing scenes with more than kMaxNodes nodes or kMaxTriangles triangles in all.
std::vector<Instance> meshInstances(const aiScene& scene, const std::vector<std::size_t>& triangles,
                                    const std::string& name, std::size_t& totalTriangles,
                                    std::size_t& totalVertices) {
  std::vector<Instance> instances;
  std::vector<Instance> pending{{scene.mRootNode, scene.mRootNode->mTransformation}};
  std::size_t visited = 0;
  totalTriangles = 0;
  totalVertices = 0;
  while (!pending.empty()) {
    const Instance instance = pending.back();
    pending.pop_back();
    if (++visited > kMaxNodes) failInput(name, "the scene has more than a million nodes");
    const aiNode& node = *instance.node;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
      const unsigned index = node.mMeshes[m];
      if (index >= scene.mNumMeshes || triangles[index] == 0) continue;
      totalTriangles += triangles[index];
      totalVertices += scene.mMeshes[index]->mNumVertices;
      if (totalTriangles > kMaxTriangles || totalVertices > 3 * kMaxTriangles) {
        failInput(name, "the model has more than " + std::to_string(kMaxTriangles) +
                            " triangles, too many to draw");
      }
    }
    if (node.mNumMeshes > 0) instances.push_back(instance);
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
      if (node.mChildren[c] != nullptr) {
        pending.push_back(
            {node.mChildren[c], instance.transform * node.mChildren[c]->mTransformation});
      }
    }
  }
  return instances;
}

Mesh meshOfScene(const aiScene& scene, const std::string& name) {
  if (scene.mRootNode == nullptr) failInput(name, "the model has no triangles");
  std::vector<std::size_t> triangles(scene.mNumMeshes, 0);
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) triangles[m] = triangleCount(*scene.mMeshes[m]);
  std::size_t totalTriangles = 0, totalVertices = 0;
  const std::vector<Instance> instances =
      meshInstances(scene, triangles, name, totalTriangles, totalVertices);
  if (totalTriangles == 0) failInput(name, "the model has no triangles");

  Mesh mesh;
  mesh.vertices.reserve(totalVertices);
  mesh.triangles.reserve(totalTriangles);
  for (const Instance& instance : instances) {
    const aiMatrix4x4& t = instance.transform;
    for (unsigned m = 0; m < instance.node->mNumMeshes; ++m) {
      const unsigned index = instance.node->mMeshes[m];
      if (index >= scene.mNumMeshes || triangles[index] == 0) continue;
      const aiMesh& source = *scene.mMeshes[index];
      const auto first = static_cast<uint32_t>(mesh.vertices.size());
      for (unsigned v = 0; v < source.mNumVertices; ++v) {
        const double x = source.mVertices[v].x, y = source.mVertices[v].y,
                     z = source.mVertices[v].z;
        mesh.vertices.push_back({t.a1 * x + t.a2 * y + t.a3 * z + t.a4,
                                 t.b1 * x + t.b2 * y + t.b3 * z + t.b4,
                                 t.c1 * x + t.c2 * y + t.c3 * z + t.c4});
      }
      for (unsigned f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices != 3) continue;
        mesh.triangles.push_back(
            {first + face.mIndices[0], first + face.mIndices[1], first + face.mIndices[2]});
      }
    }
  }
  return mesh;
}

}  // namespace

Mesh importModel(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) failInput(name, "the file is empty");
  if (bytes.size() > kMaxModelBytes) {
    failInput(name, "the file is larger than " + std::to_string(kMaxModelBytes >> 20) +
                        " MiB, too large a model to read");
  }
  const std::optional<ModelFormat> format = modelFormat(bytes, name);
  if (!format) {
    failInput(name, "not a model veldot reads (OBJ, STL, PLY, glTF, GLB or OFF)");
  }

  if (*format == ModelFormat::Off) return readOff(bytes, name);
  precheckHeader(*format, bytes, name);
  if (*format == ModelFormat::Obj) checkObjStatements(bytes, name);

  Assimp::Importer importer;
  keepOnlyLoadersOf(importer, *format);
  // No stand-in skeleton mesh for a scene without meshes: it would draw triangles no file held.
  importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
  const std::string modelName = std::string("model.") + extensionOf(*format);
  std::vector<std::string> refused;
  importer.SetIOHandler(new SealedIOSystem(bytes, modelName, refused));

  const aiScene* scene = nullptr;
  std::string failure;
  try {
    // Post-processing in steps: Assimp's triangulation asserts (aborting the process) on faces
    // that some readers make from malformed files, so those are put right first, and the scene
    // is validated (indices in range) before it is triangulated.
    scene = importer.ReadFile(modelName, 0);
    // The importer owns the scene, allocated mutable; it hands it out const only by habit.
    if (scene != nullptr) normaliseFaces(const_cast<aiScene&>(*scene));
    if (scene != nullptr) scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
    if (scene != nullptr) scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
    if (scene == nullptr) failure = importer.GetErrorString();
  } catch (const std::bad_alloc&) {
    failure = "too large to read";
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (scene == nullptr) {
    if (!refused.empty()) {
      failInput(name, "the model needs another file (" + oneLine(refused.front()) +
                          "), and only the model's own bytes are read: embed it (GLB, or a glTF "
                          "buffer as a data: URI)");
    }
    failInput(name, "not a readable " + std::string(extensionOf(*format)) + " model (" +
                        oneLine(failure.empty() ? "unknown failure" : failure) + ")");
  }
  return meshOfScene(*scene, name);
}

DepthMap depthFromModel(const std::vector<uint8_t>& bytes, const std::string& name,
                        const ModelView& view) {
  checkModelView(name, view);
  return depthFromMesh(importModel(bytes, name), name, view);
}

}  // namespace veldot::depth
