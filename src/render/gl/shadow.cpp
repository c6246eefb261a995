/*
 * Draws the sun's depth map, the UI and its images, and reads the screen back. BeginShadowPass
 * redirects drawing to a depth texture by swapping the view matrix, and EndShadowPass puts the
 * scene's state back and leaves the map bound for sampling; the casters are to be drawn between
 * the two. Text and images share DrawUiTriangles, which resolves the scene's canvas first when the
 * UI goes on top. The methods rely on texture unit 0 being active between calls and restore it
 * themselves.
 */
#include <cstdio>
#include <cstring>

#include "render/gl/device.h"
#include "core/log.h"
#include "render/gl/gl_api.h"

namespace game {

// Returns without starting a pass when shadows are off or broken, when one is already active, or
// without a context or matrix. EndShadowPass then does nothing either, so the pair can be called
// regardless.
void OpenGLRenderDevice::BeginShadowPass(const float* lightViewProjection, float radius) {
  if (!quality_.sunShadows || shadowPassActive_ || shadowsBroken_ || context_ == nullptr) return;
  if (lightViewProjection == nullptr) return;
  // The map is made at the first pass and reused until DeleteShadowMap.
  if (shadowFramebuffer_ == 0) {
    if (!gl::HasFramebuffers() || gl::FramebufferTexture2D == nullptr) return;
    ++shadowMapBuilds_;
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Outside the map the border gives depth 1, and with the LEQUAL comparison nothing is farther
    // than that, so places beyond the map count as lit.
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl::GenFramebuffers(1, &shadowFramebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has no colour attachment, so colour drawing and reading are turned off for
    // it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer_);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      // Said once: building a 4096 x 4096 map every frame only to throw it
      // away again would cost far more than the shadows are worth.
      std::fputs("[GL] el framebuffer de las sombras no está completo\n", stderr);
      Log("Gráficos: el framebuffer de las sombras no está completo (0x%X); sombras apagadas",
          static_cast<unsigned>(status));
      gl::DeleteFramebuffers(1, &shadowFramebuffer_);
      glDeleteTextures(1, &shadowTexture_);
      shadowFramebuffer_ = shadowTexture_ = 0;
      shadowsBroken_ = true;
      return;
    }
  }
  shadowPassActive_ = 1;
  // The old map stops counting as ready while it is being overwritten.
  shadowMapReady_ = 0;
  std::memcpy(lightViewProjection_, lightViewProjection, sizeof lightViewProjection_);
  shadowRadius_ = radius;
  // Takes the map off the sampling unit: reading a texture while drawing into it gives undefined
  // results in GL.
  gl::ActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // With culling off, faces turned either way leave their depth in the map.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that a surface does not shadow
  // itself through rounding.
  glPolygonOffset(2.0f, 4.0f);
  // The scene's matrix is saved and the light's put in its place, so drawing that uses
  // viewProjection_ sees from the light. A matrix given to SetCamera during the pass is lost when
  // EndShadowPass restores the saved one.
  std::memcpy(savedViewProjection_, viewProjection_, sizeof viewProjection_);
  std::memcpy(viewProjection_, lightViewProjection_, sizeof viewProjection_);
  frameDirty_ = 1;
}

// Clearing the ready flag makes UploadShadowValues tell the shaders that there is no map. The next
// BeginShadowPass builds a new one if shadows are on.
void OpenGLRenderDevice::DeleteShadowMap() {
  if (shadowFramebuffer_ && gl::DeleteFramebuffers) gl::DeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  shadowFramebuffer_ = shadowTexture_ = 0;
  shadowMapReady_ = 0;
}

void OpenGLRenderDevice::EndShadowPass() {
  if (!shadowPassActive_) return;
  shadowPassActive_ = 0;
  BindSceneTarget();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  // Unit 1 matches the sampler value set in UploadShadowValues. lightViewProjection_ is kept, as
  // the shaders need it to find their place in the map.
  gl::ActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  gl::ActiveTexture(GL_TEXTURE0);
  shadowMapReady_ = 1;
  frameDirty_ = 1;
  std::memcpy(viewProjection_, savedViewProjection_, sizeof viewProjection_);
}

// Replaces any earlier font texture; with empty input or no context it returns false and keeps the
// old one.
bool OpenGLRenderDevice::UploadFontTexture(const uint8_t* pixels, uint32_t width, uint32_t height) {
  if (pixels == nullptr || width == 0 || height == 0 || context_ == nullptr) return false;
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  glGenTextures(1, &fontTexture_);
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  // Rows are packed at one byte per pixel. With GL's default alignment of 4, a width of 13 would
  // be read as rows of 16 bytes and the glyphs would slant.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RED,
               GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void OpenGLRenderDevice::DrawUI(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                                uint32_t indexCount) {
  DrawUiTriangles(vertices, vertexCount, indices, indexCount, fontTexture_, false);
}

// Each image of a frame takes the next slot, so two images never overwrite one another's texture,
// and a slot's texture is reused when its turn comes again.
void OpenGLRenderDevice::DrawUIImage(const uint32_t* pixels, uint32_t width, uint32_t height, const UiVertex* corners) {
  if (pixels == nullptr || corners == nullptr || width == 0 || height == 0 || uiProgram_ == 0 || context_ == nullptr) {
    return;
  }
  if (uiImagesThisFrame_ >= uiImageTextures_.size()) uiImageTextures_.emplace_back();
  UiImageTexture& slot = uiImageTextures_[uiImagesThisFrame_++];
  if (slot.texture == 0) {
    glGenTextures(1, &slot.texture);
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, slot.texture);
  }
  // Undoes the alignment of 1 that UploadFontTexture leaves behind; rows of four-byte pixels
  // always meet 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Storage is allocated only when the size differs from the slot's last one; otherwise the pixels
  // are replaced in place.
  if (slot.width != width || slot.height != height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    slot.width = width;
    slot.height = height;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // Splits the quad along the diagonal from corner 0 to corner 2, so the corners must come in
  // order around its edge.
  static constexpr uint32_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  DrawUiTriangles(corners, 4, kQuad, 6, slot.texture, true);
}

// Draws nothing without vertices, indices, a program or a texture, so text sent before the font is
// uploaded is skipped.
void OpenGLRenderDevice::DrawUiTriangles(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                                         uint32_t indexCount, uint32_t texture, bool image) {
  if (vertices == nullptr || indices == nullptr || vertexCount == 0 || indexCount == 0 || uiProgram_ == 0 ||
      texture == 0) {
    return;
  }
  // Behind the scene: into the scene's target at the far depth, where the
  // depth is still the cleared far end (the test passes on equal), writing
  // no depth. Otherwise over everything, on the screen.
  const bool behind = uiBehindScene_ != 0 && !canvasResolved_;
  // The canvas has to reach the screen before the overlay is drawn, or resolving it later would
  // cover the UI.
  if (sceneDrawn_ && !behind) ResolveCanvas();
  gl::UseProgram(uiProgram_);
  modelProgramCurrent_ = 0;
  // Bound before the streams, because the element buffer binding and the attribute pointers are
  // recorded in the vertex array.
  gl::BindVertexArray(uiVertexArray_);
  // A vertex is 20 bytes: two floats at 0, two more at 8 and four colour bytes at 16, which are
  // normalised so that 255 reads as 1.0.
  const uint32_t vertexOffset = StreamBuffer(uiVertexStream_, GL_ARRAY_BUFFER, vertices, vertexCount * 20);
  const uint32_t indexOffset = StreamBuffer(uiIndexStream_, GL_ELEMENT_ARRAY_BUFFER, indices, indexCount * 4);
  // With a buffer bound, GL takes the pointer argument as a byte offset into it.
  auto at = [](uint32_t offset) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)); };
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 20, at(vertexOffset));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, at(vertexOffset + 8));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, at(vertexOffset + 16));
  ++stats_.drawCalls;
  stats_.triangles += indexCount / 3;
  if (uScreenSize_ >= 0) {
    gl::Uniform2f(uScreenSize_, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
  }
  if (uFontTexture_ >= 0) gl::Uniform1i(uFontTexture_, 0);
  if (uImageMode_ >= 0) gl::Uniform1f(uImageMode_, image ? 1.0f : 0.0f);
  if (uUiDepth_ >= 0) gl::Uniform1f(uUiDepth_, behind ? 1.0f : 0.0f);
  gl::ActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (behind) {
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, at(indexOffset));
  // Restores blending, depth test and depth writes whichever branch ran. The depth mask matters
  // beyond drawing: glClear leaves the depth untouched while it is off.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  gl::BindVertexArray(0);
  gl::UseProgram(0);
}

// Gives the screen as rows from the top down, four bytes per pixel in the order blue, green, red,
// 255. On failure the arguments are left unchanged.
bool OpenGLRenderDevice::ReadPixels(std::vector<uint8_t>& out, uint32_t& width, uint32_t& height) {
  if (screenWidth_ == 0 || screenHeight_ == 0 || context_ == nullptr) return false;
  width = screenWidth_;
  height = screenHeight_;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<uint8_t> raw(rowBytes * height);
  // Brings the scene to the window's back buffer, which is what is read below.
  ResolveCanvas();
  if (gl::BindFramebuffer) gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  out.resize(raw.size());
  for (uint32_t r = 0; r < height; ++r) {
    // GL's first row is the bottom one, so with a height of 3 the output's row 0 comes from row 2.
    const uint8_t* src = raw.data() + (height - 1 - r) * rowBytes;
    uint8_t* dst = out.data() + r * rowBytes;
    for (uint32_t x = 0; x < width; ++x) {
      // Swaps red and blue and drops the stored alpha: (10, 20, 30, 40) becomes (30, 20, 10, 255).
      dst[x * 4 + 0] = src[x * 4 + 2];
      dst[x * 4 + 1] = src[x * 4 + 1];
      dst[x * 4 + 2] = src[x * 4 + 0];
      dst[x * 4 + 3] = 255;
    }
  }
  return true;
}

}  // namespace game
