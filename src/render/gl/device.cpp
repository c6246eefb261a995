#include "render/gl/device.h"

#include <GL/glx.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/window_native.h"
#include "core/log.h"
#include "render/first_run_preset.h"
#include "render/gl/gl_api.h"
#include "render/gl/shader_sources.h"

namespace game {

namespace {

using CreateContextAttribsFn = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
using SwapIntervalExtFn = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesaFn = int (*)(unsigned);

Display* DisplayOf(const NativeWindowHandoff* w) { return w->display; }

// Depth is always cleared with the stencil that shares its words, though
// nothing uses the stencil: clearing the depth alone must keep the stencil's
// byte of every pixel, which a software rasteriser does pixel by pixel
// instead of filling the buffer (about a millisecond a clear at 1280 x 720).
constexpr GLbitfield kDepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

}  // namespace

std::unique_ptr<IRenderDevice> CreateRenderDevice(int kind) {
  if (kind != 1) return nullptr;
  return std::make_unique<OpenGLRenderDevice>();
}

OpenGLRenderDevice::OpenGLRenderDevice() : environment_(kRestingEnvironment) {}

OpenGLRenderDevice::~OpenGLRenderDevice() { Shutdown(); }

namespace {

// Keeps every library loaded with the GL driver for the rest of the process.
// Closing the window's display connection would otherwise unload the driver
// while its threads' allocations are still alive, and the leak checker of the
// test builds would report those as leaks of no known module; reopening the
// driver for a second device is slower too.
int PinLibrary(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  if (handle != nullptr) dlclose(handle);
  return 0;
}

void PinLoadedDriver() { dl_iterate_phdr(&PinLibrary, nullptr); }

}  // namespace

bool OpenGLRenderDevice::Initialize(void* windowBinding, uint32_t width, uint32_t height, bool vsync) {
  window_ = static_cast<NativeWindowHandoff*>(windowBinding);
  screenWidth_ = width;
  screenHeight_ = height;
  vsync_ = vsync ? 1 : 0;
  if (window_ == nullptr || window_->display == nullptr || window_->window == 0 || window_->fbConfig == nullptr) {
    window_ = nullptr;
    return false;
  }
  Display* display = DisplayOf(window_);
  // 1. A context of an earlier call goes first.
  if (context_ != nullptr) {
    glXMakeContextCurrent(display, None, None, nullptr);
    glXDestroyContext(display, static_cast<GLXContext>(context_));
    context_ = nullptr;
  }
  // 2. and 3. The context: core 3.3 where the driver offers it.
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  const std::string_view extList = extensions ? extensions : "";
  GLXFBConfig fbConfig = window_->fbConfig;
  GLXContext context = nullptr;
  coreContext_ = false;
  auto createAttribs = reinterpret_cast<CreateContextAttribsFn>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  if (!forceLegacyContext_ && createAttribs && HasGLExtension(extList, "GLX_ARB_create_context")) {
    const int attributes[] = {
        GLX_CONTEXT_MAJOR_VERSION_ARB,    3,   GLX_CONTEXT_MINOR_VERSION_ARB, 3, GLX_CONTEXT_PROFILE_MASK_ARB,
        GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    context = createAttribs(display, fbConfig, nullptr, True, attributes);
    coreContext_ = context != nullptr;
  }
  if (context == nullptr) context = glXCreateNewContext(display, fbConfig, GLX_RGBA_TYPE, nullptr, True);
  if (context == nullptr) {
    window_ = nullptr;
    return false;
  }
  // 4. Current on the window.
  if (!glXMakeContextCurrent(display, window_->window, window_->window, context)) {
    glXDestroyContext(display, context);
    window_ = nullptr;
    return false;
  }
  context_ = context;
  PinLoadedDriver();
  // 5. Swap interval.
  const int interval = vsync_ ? 1 : 0;
  auto swapExt =
      reinterpret_cast<SwapIntervalExtFn>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
  auto swapMesa = reinterpret_cast<SwapIntervalMesaFn>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
  if (swapExt && HasGLExtension(extList, "GLX_EXT_swap_control")) {
    swapExt(display, window_->window, interval);
  } else if (swapMesa && HasGLExtension(extList, "GLX_MESA_swap_control")) {
    swapMesa(static_cast<unsigned>(interval));
  }
  // 6. Entry points.
  if (!gl::LoadFunctions()) return false;
  const char* finish = std::getenv("GLIMMERHOLT_PASS_FINISH");
  StartPassTimers(passTimers_, !forceNoTimers_, finish != nullptr && std::strcmp(finish, "1") == 0);
  // 7. Fixed state.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glViewport(0, 0, static_cast<GLsizei>(screenWidth_), static_cast<GLsizei>(screenHeight_));
  // 8. How per-draw data is streamed.
  const char* stream = std::getenv("GLIMMERHOLT_GL_STREAM");
  streamMode_ = (stream != nullptr && std::strcmp(stream, "map") == 0) ? 1 : 0;
  std::fputs(streamMode_ ? "GL: instancias por anillo mapeado (map)\n" : "GL: instancias por glBufferData (orphan)\n",
             stderr);
  // 9. The boxes the terrain pass tests against the depth drawn so far.
  if (!StartOcclusionTests(
          occlusionTests_,
          CompileShader(GL_VERTEX_SHADER, AssembleShaderSource(shaders::OcclusionBoxVertex(), nullptr, false, 0),
                        nullptr, true),
          CompileShader(GL_FRAGMENT_SHADER, AssembleShaderSource(shaders::OcclusionBoxFragment(), nullptr, false, 0),
                        nullptr, true)))
    std::fputs("GL: sin pruebas de ocultación por consulta\n", stderr);
  // 10. The scene programs.
  if (!BuildShaders()) {
    std::fputs("GL: los shaders de terreno no compilan\n", stderr);
    return false;
  }
  // 11. The canvas.
  BuildCanvas();
  // 12. Model palettes.
  palettes_ = std::make_unique<ModelPaletteSlot[]>(4096);
  uploadedPaletteSlot_ = -1;
  // 13. The interface.
  if (!BuildUiProgram()) {
    std::fputs("GL: los shaders de la interfaz no compilan\n", stderr);
    return false;
  }
  // 14. Ready.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  rendererName_ = renderer ? renderer : "";
  std::fprintf(stderr, "GL: %s | %s\n", renderer ? renderer : "?", version ? version : "?");
  std::fputs("GL: listo\n", stderr);
  return true;
}

void OpenGLRenderDevice::Resize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return;
  screenWidth_ = width;
  screenHeight_ = height;
  if (context_ == nullptr) return;
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  BuildCanvas();
}

bool OpenGLRenderDevice::TestsOcclusionCheaply() const {
  return occlusionTests_.ready && IsSoftwareRenderer(rendererName_);
}

void OpenGLRenderDevice::TestOcclusion(const OcclusionBox* boxes, uint32_t count) {
  if (!occlusionTests_.ready || shadowPassActive_) return;
  const RenderPass drawing = CurrentPass(passTimers_);
  BeginPass(RenderPass::kOcclusion);
  TestOcclusionBoxes(occlusionTests_, viewProjection_, boxes, count);
  BeginPass(drawing);
  modelProgramCurrent_ = 0;
}

int8_t OpenGLRenderDevice::OcclusionResult(uint64_t key, bool wait) {
  // The eye's answers say nothing of what the sun sees.
  if (shadowPassActive_) return -1;
  return OcclusionBoxResult(occlusionTests_, key, wait);
}

void OpenGLRenderDevice::SetRenderScale(float scale) {
  scale = std::clamp(scale, 0.5f, 1.0f);
  if (std::fabs(scale - renderScale_) < 0.001f) return;
  renderScale_ = scale;
  if (terrainPrograms_[0] != 0) BuildCanvas();
}

void OpenGLRenderDevice::DeleteCanvas() {
  if (gl::HasFramebuffers()) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (canvasFramebuffer_) gl::DeleteFramebuffers(1, &canvasFramebuffer_);
    if (canvasColour_) gl::DeleteRenderbuffers(1, &canvasColour_);
    if (canvasDepth_) gl::DeleteRenderbuffers(1, &canvasDepth_);
  }
  canvasFramebuffer_ = canvasColour_ = canvasDepth_ = 0;
  samples_ = 1;
  canvasWidth_ = screenWidth_;
  canvasHeight_ = screenHeight_;
}

void OpenGLRenderDevice::BuildCanvas() {
  DeleteCanvas();
  if (quality_.msaa < 2 && renderScale_ >= 0.999f) return;
  if (screenWidth_ == 0 || screenHeight_ == 0 || !gl::HasFramebuffers()) return;
  uint32_t width = screenWidth_, height = screenHeight_;
  GLint count = 0;
  if (renderScale_ < 0.999f) {
    width = std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<float>(screenWidth_) * renderScale_ + 0.5f));
    height = std::max<uint32_t>(1, static_cast<uint32_t>(static_cast<float>(screenHeight_) * renderScale_ + 0.5f));
  } else {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    count = std::min<GLint>(quality_.msaa, maxSamples);
    if (count < 2) return;
  }
  gl::GenRenderbuffers(1, &canvasColour_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, canvasColour_);
  gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, static_cast<GLsizei>(width),
                                     static_cast<GLsizei>(height));
  gl::GenRenderbuffers(1, &canvasDepth_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, canvasDepth_);
  gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                                     static_cast<GLsizei>(height));
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl::GenFramebuffers(1, &canvasFramebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, canvasColour_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, canvasDepth_);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "[GL] el framebuffer del MSAA x%d no está completo; sin antialiasing\n", count);
    DeleteCanvas();
    return;
  }
  samples_ = static_cast<uint32_t>(std::max(count, 1));
  canvasWidth_ = width;
  canvasHeight_ = height;
  std::fprintf(stderr, "GL: lienzo de la escena %u x %u (pantalla %u x %u, escala %.2f, MSAA %u)\n", width, height,
               screenWidth_, screenHeight_, static_cast<double>(renderScale_), samples_);
}

void OpenGLRenderDevice::BindSceneTarget() {
  if (gl::BindFramebuffer) gl::BindFramebuffer(GL_FRAMEBUFFER, canvasFramebuffer_);
  if (canvasFramebuffer_) {
    glViewport(0, 0, static_cast<GLsizei>(canvasWidth_), static_cast<GLsizei>(canvasHeight_));
  } else {
    glViewport(0, 0, static_cast<GLsizei>(screenWidth_), static_cast<GLsizei>(screenHeight_));
  }
}

void OpenGLRenderDevice::ResolveCanvas() {
  if (canvasFramebuffer_ == 0 || canvasResolved_) return;
  const RenderPass drawing = CurrentPass(passTimers_);
  BeginPass(RenderPass::kResolve);
  // At a whole ratio (the same size, or half the screen each way) every
  // canvas pixel becomes a square of screen pixels, sharp as the blocks
  // themselves, and the rasteriser copies one texel a pixel instead of
  // blending four. Other ratios would leave rows and columns of uneven
  // width, so those are filtered.
  const bool whole = screenWidth_ % canvasWidth_ == 0 && screenHeight_ % canvasHeight_ == 0 &&
                     screenWidth_ / canvasWidth_ == screenHeight_ / canvasHeight_;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, canvasFramebuffer_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl::BlitFramebuffer(0, 0, static_cast<GLint>(canvasWidth_), static_cast<GLint>(canvasHeight_), 0, 0,
                      static_cast<GLint>(screenWidth_), static_cast<GLint>(screenHeight_), GL_COLOR_BUFFER_BIT,
                      whole ? GL_NEAREST : GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(screenWidth_), static_cast<GLsizei>(screenHeight_));
  screenDepthStale_ = 1;
  canvasResolved_ = 1;
  BeginPass(drawing);
}

void OpenGLRenderDevice::MarkSceneDrawn() {
  sceneDrawn_ = 1;
  if (!screenDepthStale_) return;
  glClear(kDepthClear);
  screenDepthStale_ = 0;
}

void OpenGLRenderDevice::BeginFrame(float r, float g, float b) {
  canvasResolved_ = 0;
  screenDepthStale_ = 0;
  uiImagesThisFrame_ = 0;
  sceneDrawn_ = 0;
  lastStats_ = stats_;
  stats_ = {};
  if (context_ == nullptr) return;
  BeginPass(RenderPass::kSky);
  if (canvasFramebuffer_) BindSceneTarget();
  shadowMapReady_ = 0;
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
  UploadFrameUniforms();
  modelBlockLight_ = 0.0f;
  modelSkyLight_ = 1.0f;
}

void OpenGLRenderDevice::ClearDepth() {
  if (context_ == nullptr) return;
  glClear(kDepthClear);
  screenDepthStale_ = 0;
}

void OpenGLRenderDevice::EndFrame() {
  if (context_ == nullptr) return;
  if (canvasFramebuffer_) {
    ResolveCanvas();
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  FinishTimedFrame(passTimers_, stats_);
  EndOcclusionFrame(occlusionTests_);
  uiImagesThisFrame_ = 0;
  if (window_ != nullptr && window_->display != nullptr && window_->window != 0) {
    glXSwapBuffers(DisplayOf(window_), window_->window);
  }
}

void OpenGLRenderDevice::Shutdown() {
  if (context_ == nullptr) {
    window_ = nullptr;
    return;
  }
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
  for (UiImageTexture& image : uiImageTextures_) {
    if (image.texture) glDeleteTextures(1, &image.texture);
  }
  uiImageTextures_.clear();
  for (StreamRecord* s : {&uiVertexStream_, &uiIndexStream_}) {
    if (s->buffer) gl::DeleteBuffers(1, &s->buffer);
    *s = {};
  }
  if (uiVertexArray_) gl::DeleteVertexArrays(1, &uiVertexArray_);
  if (uiProgram_) gl::DeleteProgram(uiProgram_);
  if (uiVertex_) gl::DeleteShader(uiVertex_);
  if (uiFragment_) gl::DeleteShader(uiFragment_);
  uiVertexArray_ = uiProgram_ = uiVertex_ = uiFragment_ = 0;
  DeleteCanvas();
  StopPassTimers(passTimers_);
  StopOcclusionTests(occlusionTests_);
  DeleteShadowMap();
  // Every mesh should have been handed back by its owner before now; the
  // ones that were not are named here so a leak never goes unnoticed.
  if (!meshes_.empty()) {
    Log("Gráficos: %zu mallas sin liberar al cerrar el dispositivo", meshes_.size());
    std::fprintf(stderr, "GL: %zu mallas sin liberar al cerrar\n", meshes_.size());
  }
  for (auto& [id, m] : meshes_) {
    gl::DeleteVertexArrays(1, &m.vertexArray);
    gl::DeleteBuffers(1, &m.vertexBuffer);
    gl::DeleteBuffers(1, &m.indexBuffer);
  }
  meshes_.clear();
  if (quadIndexBuffer_) gl::DeleteBuffers(1, &quadIndexBuffer_);
  quadIndexBuffer_ = quadIndexQuads_ = 0;
  DeletePrograms();
  palettes_.reset();
  for (StreamRecord* s : {&instanceStream_, &modelStream_, &swarmStream_}) {
    if (s->buffer) gl::DeleteBuffers(1, &s->buffer);
    *s = {};
  }
  Display* display = DisplayOf(window_);
  glXMakeContextCurrent(display, None, None, nullptr);
  glXDestroyContext(display, static_cast<GLXContext>(context_));
  context_ = nullptr;
  window_ = nullptr;
}

void OpenGLRenderDevice::BeginPass(RenderPass pass) {
  if (context_ == nullptr) return;
  // The land goes to the GL at once: a software rasteriser then draws it on
  // its own threads while this one still sends the scene (about 5 % of the
  // frame on two cores); a GPU loses nothing.
  if (pass == RenderPass::kScene) glFlush();
  SwitchPass(passTimers_, pass, stats_);
}

bool OpenGLRenderDevice::GetPassFigures(PassFigures& figures) const {
  if (context_ == nullptr) return false;
  figures = passTimers_.latest;
  return true;
}

uint32_t OpenGLRenderDevice::TakeGlError() {
  if (context_ == nullptr) return 0;
  uint32_t first = 0;
  for (int i = 0; i < 32; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (first == 0) first = e;
  }
  return first;
}

}  // namespace game
