// Draws every race and creature posed in mid-stride, every model of the
// registry and every item icon through the game's OpenGL device, page by
// page, into one tall BMP for a person to review. Not part of the game.
//
//   model_sheet [--mods FOLDER] [--out FILE.bmp] [--pages figures,models,icons]
//
// Exit status: 0 written, 1 bad arguments, 2 no window or device, 3 the GL
// reported an error or a mesh was left behind, 4 the file could not be
// written.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/widgets.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "models/model_loading.h"
#include "models/rig_draw.h"
#include "render/camera.h"
#include "render/ui_flush.h"
// Xlib's macros (Bool, None) last, after every header of the game.
#include "app/window_native.h"
#include "render/gl/device.h"

namespace {

using namespace game;

struct Options {
  std::string mods = "mods";
  std::string out = "model_sheet.bmp";
  std::string pages = "figures,models,icons";
};

// Returns false at the first argument it can't use; options read before that point are already
// stored in o, so the caller should not go on with them.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Every option takes a value, so a last argument with nothing after it is an error whatever
    // its name.
    if (i + 1 >= argc) return false;
    if (a == "--mods") {
      o.mods = argv[++i];
    } else if (a == "--out") {
      o.out = argv[++i];
    } else if (a == "--pages") {
      o.pages = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// A sheet page: world units x 0..16, y 0..9 seen straight on from +z.
constexpr float kWorldW = 16.0f, kWorldH = 9.0f;

// Collects the finished pages. For each one the order is Begin, the drawing and its labels, then
// End: Label needs the matrix made in Begin, and End adds the pixels to the sheet. The references
// must outlive the page.
struct Page {
  IRenderDevice& device;
  PlatformWindow& window;
  UiBatch& ui;
  std::vector<uint8_t> sheet;  // every page's pixels, top to bottom
  uint32_t width = 0, height = 0;
  float viewProjection[16] = {};

  void Begin() {
    FrameEnvironment e;
    float* v = e.values;
    const float light[3] = {0.35f, 0.8f, 0.5f}, colour[3] = {1.0f, 0.97f, 0.92f}, sky[3] = {0.3f, 0.33f, 0.38f};
    for (int i = 0; i < 3; ++i) {
      v[i] = light[i];
      v[3 + i] = colour[i];
      v[6 + i] = sky[i];
      v[9 + i] = sky[i];
    }
    v[12] = 0.55f;
    v[13] = 500;
    v[14] = 1000;
    const Vector3 eye{kWorldW / 2, kWorldH / 2, 60.0f};
    const float aspect = static_cast<float>(window.width) / static_cast<float>(window.height);
    // The angle at which a plane 60 units away shows exactly 9 units of height, about 8.6 degrees.
    // So narrow a view from so far keeps figures at the edges almost free of perspective. The
    // width shown follows the window, and is 16 units when its sides are 16 to 9.
    const float fov = 2.0f * std::atan(kWorldH / 2 / 60.0f) * 180.0f / 3.14159265f;
    MakeViewProjection(viewProjection, eye, Vector3{0, 0, -1}, fov, aspect, 1.0f, 200.0f);
    device.SetCamera(viewProjection, eye);
    device.SetTime(0);
    device.SetEnvironment(e);
    device.BeginFrame(0.3f, 0.33f, 0.38f);
    device.SetModelLight(0, 1);
    // Drops the previous page's labels, which would otherwise be drawn again on this one.
    ui.Reset();
  }
  // A name under world point (x, y), placed where the camera shows it.
  // Centred under a cell `cellWidth` world units wide; a long name is set
  // smaller rather than run into its neighbour's.
  void Label(const std::string& text, float x, float y, float cellWidth) {
    float sx = 0, sy = 0, depth = 0;
    // A point the camera can't project gets no label.
    if (!ProjectPoint(viewProjection, Vector3{x, y, 0}, sx, sy, depth)) return;
    // From the range -1 to 1 to pixels: -0.5 in a window 1280 wide gives 320. The vertical axis is
    // turned over in the next line, as pixels count downward.
    const float px = (sx * 0.5f + 0.5f) * static_cast<float>(window.width);
    const float py = (0.5f - sy * 0.5f) * static_cast<float>(window.height);
    // The cell's width in pixels, less a small gap: 2 units in a window 1280 wide leave 153.6.
    const float room = 0.96f * cellWidth / kWorldW * static_cast<float>(window.width);
    const float full = ui.MeasureText(text.c_str(), 1.0f);
    // A name 200 pixels wide with room for 153.6 is drawn at 0.768. Below half size it is not
    // shrunk further, to stay readable, so a very long name can still pass its cell.
    const float scale = full > room && full > 0 ? std::max(room / full, 0.5f) : 1.0f;
    const float w = ui.MeasureText(text.c_str(), scale);
    ui.DrawTextShadowed(text.c_str(), 0xFFFFFFFFu, px - w / 2, py, scale);
  }
  void End() {
    // The labels have to be drawn before the pixels are read, and the reading has to come before
    // EndFrame.
    FlushUiBatch(ui, &device);
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    if (device.ReadPixels(pixels, w, h)) {
      // A page that can't be read is left out. Pages are simply joined one below the other, so all
      // must have the same width.
      width = w;
      height += h;
      sheet.insert(sheet.end(), pixels.begin(), pixels.end());
    }
    device.EndFrame();
  }
};

// The box a posed figure fills, in world units at scale 1.
void FigureBounds(const ModelRegistry& registry, const CreatureType& type, const RigPose& pose, float lo[3],
                  float hi[3]) {
  Matrix4 m[kMaxRigMatrices];
  const uint64_t n = ComputeRigMatrices(type, pose, m, 0, 0, 0);
  for (int k = 0; k < 3; ++k) {
    // Starts inside out, so that the first corner sets both ends. If no part has a model the
    // values stay like this, and the caller has to cope with a negative size.
    lo[k] = 1e9f;
    hi[k] = -1e9f;
  }
  for (uint64_t i = 0; i < n; ++i) {
    const uint16_t id = PartModelFor(type, i, 0);
    // Parts without a registered model take up no space.
    if (!registry.IsModel(id)) continue;
    const VoxelModel& v = registry.entries[id].model;
    const RigPart& p = type.parts[i];
    // The three bits of c choose the near or far side on each axis: c 5 is the corner (d0, 0, d2).
    // The pivot is subtracted because the part's matrix turns about it.
    for (int c = 0; c < 8; ++c) {
      const Vector3 q = TransformPoint(m[i], (c & 1 ? v.d0 : 0) - p.pivot[0], (c & 2 ? v.d1 : 0) - p.pivot[1],
                                       (c & 4 ? v.d2 : 0) - p.pivot[2]);
      const float xyz[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], xyz[k]);
        hi[k] = std::max(hi[k], xyz[k]);
      }
    }
  }
}

void DrawFigures(Page& page, ModelRegistry& registry, const std::vector<const CreatureType*>& types,
                 const std::vector<std::string>& names) {
  constexpr int kCols = 8, kRows = 3;
  const float cellW = kWorldW / kCols, cellH = kWorldH / kRows;
  for (std::size_t first = 0; first < types.size(); first += kCols * kRows) {
    page.Begin();
    for (std::size_t k = first; k < types.size() && k < first + kCols * kRows; ++k) {
      const CreatureType& type = *types[k];
      // Cells fill row by row: the eleventh figure of a page, k - first equal to 10, is in column
      // 2 of row 1.
      const int col = static_cast<int>((k - first) % kCols), row = static_cast<int>((k - first) / kCols);
      // Half a second of walking, then looking a little aside.
      RigAnimInput in;
      in.onGround = 1;
      // People turned to the viewer, animals in profile, walking where they look.
      in.lookYaw = type.style == 0 ? 0.4f : 1.1f;
      // A speed of 1.5 along the look direction, so that body and legs agree with the head. A yaw
      // of 0.4 gives about 0.58 in x and 1.38 in z, mostly toward the viewer.
      in.velocity[0] = 1.5f * std::sin(in.lookYaw);
      in.velocity[2] = 1.5f * std::cos(in.lookYaw);
      if (type.style == 3) in.onGround = 0;
      in.heldPose = type.factionPose;
      RigAnimState state;
      RigPose pose;
      // The state is new for each figure and carries the stride from step to step, so a pose does
      // not depend on the figures drawn before it.
      for (int step = 0; step < 30; ++step) PoseRig(type, in, state, pose, 1.0f / 60.0f);
      float lo[3], hi[3];
      FigureBounds(registry, type, pose, lo, hi);
      // The larger of the two horizontal sizes counts, whichever way the figure is turned. The
      // lower limits avoid a division by zero or by the negative size of a figure without models.
      const float h = std::max(hi[1] - lo[1], 0.01f), w = std::max(hi[0] - lo[0], hi[2] - lo[2]);
      // The tighter limit wins. In a cell 2 by 3, a figure 1.8 high and 0.9 wide could be scaled
      // by 1.2 for its height and 1.78 for its width, so 1.2 is used.
      const float scale = std::min(cellH * 0.72f / h, cellW * 0.8f / std::max(w, 0.01f));
      // Subtracting the scaled lowest point puts that point 0.35 above the cell's bottom edge,
      // wherever the figure's own origin lies.
      const Vector3 at{cellW * (static_cast<float>(col) + 0.5f),
                       kWorldH - cellH * static_cast<float>(row + 1) + 0.35f - lo[1] * scale, 0};
      ItemModelRow right, left;
      right.modelId = type.rightHandModel;
      std::copy(type.rightGrip, type.rightGrip + 3, right.grip);
      left.modelId = type.leftHandModel;
      std::copy(type.leftGrip, type.leftGrip + 3, left.grip);
      CharacterAppearance extras;
      extras.saddled = type.mountable;
      DrawRiggedModelIfAny(&page.device, registry, type, pose, at, right, scale, 0, left, extras);
      page.Label(names[k], at.x, kWorldH - cellH * static_cast<float>(row + 1) + 0.32f, cellW);
    }
    page.End();
  }
}

void DrawModels(Page& page, ModelRegistry& registry) {
  constexpr int kCols = 12, kRows = 6;
  const float cellW = kWorldW / kCols, cellH = kWorldH / kRows;
  std::vector<uint16_t> ids;
  for (uint16_t i = 0; i < registry.Count(); ++i) {
    const ModelEntry& e = registry.entries[i];
    // Leaves out entries that refer to a base model, names that start with "block:" and names with
    // a # in them.
    if (e.baseId != kNoModelId || e.name.rfind("block:", 0) == 0 || e.name.find('#') != std::string::npos) continue;
    ids.push_back(i);
  }
  for (std::size_t first = 0; first < ids.size(); first += kCols * kRows) {
    page.Begin();
    for (std::size_t k = first; k < ids.size() && k < first + kCols * kRows; ++k) {
      const VoxelModel& m = registry.entries[ids[k]].model;
      const int col = static_cast<int>((k - first) % kCols), row = static_cast<int>((k - first) / kCols);
      const float size = static_cast<float>(std::max({m.d0, m.d1, m.d2}));
      // The longest side becomes 0.62 of the cell's width, so large and small models are shown at
      // about the same size.
      const float scale = cellW * 0.62f / size;
      const Vector3 c{cellW * (static_cast<float>(col) + 0.5f), kWorldH - cellH * (static_cast<float>(row) + 0.52f), 0};
      // Read from right to left: the model is centred on the origin, scaled, turned, tilted toward
      // the viewer and moved to its cell. Without the centring first it would turn about its
      // corner.
      const Matrix4 matrix = Matrix4::Translation(c.x, c.y, c.z) * Matrix4::RotationX(0.45f) *
                             Matrix4::RotationY(-0.7f) * Matrix4::Scale(scale) *
                             Matrix4::Translation(-m.d0 / 2.0f, -m.d1 / 2.0f, -m.d2 / 2.0f);
      registry.DrawModel(&page.device, ids[k], matrix);
      std::string name = registry.entries[ids[k]].name;
      // Long names keep only what follows the last slash. Without a slash, rfind gives npos, which
      // wraps to 0 when 1 is added, and the whole name stays.
      if (name.size() > 14) name = name.substr(name.rfind('/') + 1);
      page.Label(name, c.x, kWorldH - cellH * static_cast<float>(row + 1) + 0.25f, cellW);
    }
    page.End();
  }
}

void DrawIcons(Page& page, const ModelRegistry& registry, const ItemRegistry& items) {
  constexpr float kCell = 40.0f;
  // Icons are laid out in window pixels, not world units. A window of 1280 by 720 holds 32 by 18
  // cells, 576 a page. It must be at least one cell wide and high, since the counts serve as
  // divisor and step.
  const int cols = static_cast<int>(static_cast<float>(page.window.width) / kCell);
  const int rows = static_cast<int>(static_cast<float>(page.window.height) / kCell);
  for (uint32_t first = 0; first < items.Count(); first += static_cast<uint32_t>(cols * rows)) {
    page.Begin();
    for (uint32_t i = first; i < items.Count() && i < first + static_cast<uint32_t>(cols * rows); ++i) {
      const float x = kCell * static_cast<float>((i - first) % static_cast<uint32_t>(cols));
      const float y = kCell * static_cast<float>((i - first) / static_cast<uint32_t>(cols));
      page.ui.FillRect(0x40FFFFFFu, x + 2, y + 2, kCell - 4, kCell - 4);
      // An icon of 32 pixels with 4 on each side fills the cell of 40, over a square with a margin
      // of 2.
      DrawIconCell(registry.icons, page.ui, i, x + 4, y + 4, 32);
    }
    page.End();
  }
}

}  // namespace

// Read by LeakSanitizer when the program is built with it: leaks that come from the graphics
// driver and X11 libraries are not reported. The runtime looks it up by this exact name, hence the
// C linkage and the place outside the namespace.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:swrast_dri\nleak:libGLX_mesa\nleak:libGLX\nleak:libglapi\nleak:libLLVM\nleak:libX11\n"
         "leak:libxcb\nleak:libdrm\n";
}

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "uso: model_sheet [--mods CARPETA] [--out FICHERO.bmp] [--pages figures,models,icons]\n");
    return 1;
  }
  // Never deleted, so it outlives the device, which is given a pointer into it.
  static PlatformWindow& window = *new PlatformWindow;
  if (!window.Create(L"Glimmerholt \u00B7 model_sheet")) {
    std::fprintf(stderr, "model_sheet: no hay pantalla X con GLX\n");
    return 2;
  }
  std::unique_ptr<IRenderDevice> device = CreateRenderDevice(1);
  if (!device || !device->Initialize(&window.native->handoff, window.width, window.height, false)) {
    std::fprintf(stderr, "model_sheet: el dispositivo OpenGL 3.3 no arrancó\n");
    return 2;
  }
  device->SetQuality(GraphicsQuality{});
  const std::wstring mods = Utf8ToWide(options.mods);
  static GlyphFont& font = *new GlyphFont;
  LoadGlyphFontFromMods(font, mods);
  device->UploadFontTexture(font.pixels.data(), 256, 256);

  int status = 0;
  {
    // Everything that uses the device lives in this block, so it is destroyed before the device is
    // shut down below.
    ItemContent content;
    CreatureDefs defs;
    ModelRegistry registry;
    data::ProblemList problems;
    // The order matters: creatures are loaded against the items, and the models against both. The
    // upload comes after the last registration, so that it covers all of them.
    LoadItemContent(mods, content, problems);
    LoadCreatureDefs(mods, content.items, defs, problems);
    LoadModelsAndCreatures(registry, mods, content.items, defs, problems);
    RegisterFurnitureModels(registry, content.furniture, problems);
    PrepareBuiltinModels(registry, defs.farming.crops, problems);
    registry.UploadPending(device.get());
    // Content problems are only printed; they don't change the exit status.
    for (const std::string& p : problems) std::printf("model_sheet: %s\n", p.c_str());

    UiBatch ui;
    ui.SetFont(font);
    Page page{*device, window, ui, {}, 0, 0};
    // Points into the vectors of defs, which must not grow while the figures are in use.
    std::vector<const CreatureType*> figures;
    std::vector<std::string> names;
    for (const CreatureType& r : defs.raceTypes) {
      figures.push_back(&r);
      names.push_back(r.name);
    }
    for (const CreatureType& c : defs.creatureTypes) {
      figures.push_back(&c);
      names.push_back(c.name);
    }
    // A plain search in the text, so the order given has no effect and unknown names are ignored.
    if (options.pages.find("figures") != std::string::npos) DrawFigures(page, registry, figures, names);
    if (options.pages.find("models") != std::string::npos) DrawModels(page, registry);
    if (options.pages.find("icons") != std::string::npos) DrawIcons(page, registry, content.items);

    // Must come before the count of live meshes, which would otherwise include those the registry
    // still holds.
    registry.ReleaseMeshes(device.get());
    // With another kind of device both numbers stay 0 and this check passes.
    auto* gl = dynamic_cast<OpenGLRenderDevice*>(device.get());
    const uint32_t glError = gl ? gl->TakeGlError() : 0;
    const std::size_t leaked = gl ? gl->LiveMeshCount() : 0;
    std::printf("model_sheet: %zu figuras, %u modelos, %u objetos, error GL 0x%X, %zu mallas sin liberar\n",
                figures.size(), registry.Count(), content.items.Count(), glError, leaked);
    if (glError != 0 || leaked != 0) status = 3;
    // If no page was drawn the height is 0 and the image stays empty, which the test below treats
    // as a failure to write.
    const std::vector<uint8_t> bmp =
        page.height ? BuildScreenshotBmp(page.sheet, page.width, page.height) : std::vector<uint8_t>{};
    std::string error;
    if (bmp.empty() || !WriteFileBytes(Utf8ToWide(options.out), bmp.data(), bmp.size(), false, true, &error)) {
      std::fprintf(stderr, "model_sheet: no se pudo escribir %s %s\n", options.out.c_str(), error.c_str());
      // A GL error or a leftover mesh, status 3, takes precedence over a failed write. The sheet
      // is still written in that case.
      if (status == 0) status = 4;
    } else {
      std::printf("model_sheet: %ux%u en %s\n", page.width, page.height, options.out.c_str());
    }
  }
  device->Shutdown();
  device.reset();
  return status;
}
