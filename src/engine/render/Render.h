#pragma once
// The drawing layer: include this for everything, or the one header you need.
//
//   Mesh.h            meshes, the primitive shapes            MeshFilter.h / MeshRenderer.h
//   Shader.h          built-in shaders by name, property ids, global properties
//   Material.h        shader + values; material files (.mat.json)
//   Renderer.h        materials of a renderer (shared, own copy on first GetMaterial), bounds
//   Camera.h          projection, culling mask, depth, viewport, screen <-> world, replacement shader
//   Light.h           the directional light; RenderSettings.h: ambient light and fog
//   ParticleSystem.h  particle systems and their renderer
//   RenderPipeline.h  what a camera draws and in which order; IDrawItemSource for the UI toolkit
//   RenderModule.h    window / offscreen / headless backends, screenshots
//   Primitives.h      objects made of one shape; Sandbox.h: the sandbox scene in code
//
// A scene draws when it has a camera: renderers on the layers of the camera's culling mask are
// drawn with their materials, lit by the brightest directional light and the ambient light.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
