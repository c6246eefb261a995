// Renders a generated world through the game's OpenGL device and writes the
// frame as a BMP: a look at the terrain from a seed, a position and a
// direction, for developers and for the render test. Not part of the game.
//
//   render_world [--seed N] [--at X Y Z] [--dir DX DY DZ] [--view COLUMNS]
//                [--horizon KM] [--out FILE.bmp] [--models]
//                [--lod FROM FAR | --lod auto] [--all-faces] [--no-occlusion] [--compare-shading]
//                [--plants DENSITY DISTANCE]
//                [--block X Y Z NAME]... [--crop X Y Z CROP GROWTH]...
//                [--hero RACE ITEM [--offhand ITEM] [--swing SECONDS] [--third X Y Z YAW]]
//
// The world carries its structures, read from the mods folder beside the
// tool or its parent.
//
// Without --at the eye stands at the world's spawn point. --horizon 1 to 4
// draws the far terrain that far beyond the loaded columns, built in full
// before the frame, the way the game draws it. --block puts a block (by its
// name) into the world before it loads; --crop plants a crop (its index in
// the crop list) grown for GROWTH minutes; --models loads the models of the
// mods folder and draws the blocks drawn as models. --hero (with --models)
// draws the hero of a race (its id) holding an item (its id, "-" for an
// empty hand): the first-person hands, or with --third the whole figure
// standing at a point and facing YAW (0 faces +z); --offhand puts an item
// in the other hand; --swing shows the hand that far into a held action
// (0: at rest). --preset NAME draws at one of the options' quality presets
// ("Baja" ... "Dioses"; without it the first eight effects are on),
// --effect K 0|1 turns effect K (0 to 9, the options' order) off or on
// after it, --msaa N sets the antialiasing; --frames N draws the loaded terrain N
// more times and prints the median and the fastest frame in milliseconds
// (the read-back waits for each frame) and the processor time of all the
// driver's threads, to compare what settings cost on this machine, and how
// many pixels of the last frame differ from the first picture (none should);
// --costs ROUNDS prints what each graphics setting costs against "Baja",
// all measured in turn ROUNDS times.
// --lod draws sections from FROM columns out with their
// half-resolution meshes and from FAR out with the quarter ones ("auto": the
// game's own choice for the view distance at the default quality; without
// it none); --all-faces sends every face of a section and of a plant, also
// those turned away from the eye; --no-occlusion draws also the sections
// wholly behind the solid ground near the eye and those whose box the land
// drawn before them hides (tested on a software rasteriser, with a frame
// drawn before the picture for the tests to answer); --compare-shading draws the land at the
// quality asked for and at every preset, each mesh with its own program and
// every mesh with the one that shades water and block materials too, and
// says how many pixels differ (none should; not with --horizon or --hero); --plants sets the share of plants drawn and
// how far (0 to 1 each). The log gives the frame's triangles and draws. Exit status: 0 written, 1 bad arguments, 2 no
// window or device, 3 the GL reported an error, 4 the file could not be written, 5 after --frames the last
// frame (its box tests' answers settled) differs from the first picture.

#include <algorithm>
#include <cmath>
#include <charconv>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "models/avatar.h"
#include "models/block_models.h"
#include "models/first_person.h"
#include "models/model_loading.h"
#include "app/settings.h"
#include "render/camera.h"
#include "render/graphics_settings.h"
#include "render/horizon.h"
#include "render/terrain_detail.h"
#include "render/terrain_pass.h"
#include "render/terrain_preload.h"
#include "world/block_names.h"
#include "world/keys.h"
#include "structures/stampers.h"
#include "worldgen/generator_source.h"
// Xlib's macros (Bool, None) last, after every header of the game.
#include "app/window_native.h"
#include "render/gl/device.h"

namespace {

using namespace game;

bool ParseFloat(const char* text, float& out) {
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, out);
  return r.ec == std::errc() && r.ptr == end;
}

bool ParseInt(const char* text, long long& out) {
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, out);
  return r.ec == std::errc() && r.ptr == end;
}

struct PlacedBlock {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;
  uint16_t crop = 0;
  float growth = 0;
  bool isCrop = false;
};

struct Options {
  uint32_t seed = 1337;
  bool models = false;
  std::vector<PlacedBlock> blocks;
  bool hasEye = false;
  Vector3 eye;
  Vector3 direction{0.8f, -0.22f, 0.56f};
  int32_t view = 12;
  int32_t horizonKm = 0;
  std::string out = "render_world.bmp";
  std::string heroRace;
  std::string heroItem;
  std::string offhandItem;
  float swingSeconds = 0;
  bool third = false;
  Vector3 heroAt;
  float heroYaw = 0;
  GraphicsQuality quality;
  int32_t frames = 0;
  int32_t costRounds = 0;
  bool lodAuto = false;
  int32_t lodFrom = 0, lodFarFrom = 0;
  bool allFaces = false;
  bool noOcclusion = false;
  bool compareShading = false;
  float plantDensity = 1.0f, plantDistance = 1.0f;
};

// --preset NAME: the quality of one of the options' presets.
bool ParsePreset(const std::string& name, GraphicsQuality& q) {
  for (const QualityPreset& p : kQualityPresets) {
    if (p.name != name) continue;
    UserSettings settings;
    ApplyQualityPreset(settings, static_cast<int>(&p - kQualityPresets));
    q = GraphicsQualityFromSettings(settings);
    return true;
  }
  return false;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto floats = [&](int n, float* dst) {
      if (i + n >= argc) return false;
      for (int k = 0; k < n; ++k)
        if (!ParseFloat(argv[i + 1 + k], dst[k])) return false;
      i += n;
      return true;
    };
    long long v = 0;
    if (a == "--seed" && i + 1 < argc && ParseInt(argv[i + 1], v) && v >= 0 && v <= 0xFFFFFFFFll) {
      o.seed = static_cast<uint32_t>(v);
      ++i;
    } else if (a == "--view" && i + 1 < argc && ParseInt(argv[i + 1], v) && v >= 2 && v <= 16) {
      o.view = static_cast<int32_t>(v);
      ++i;
    } else if (a == "--horizon" && i + 1 < argc && ParseInt(argv[i + 1], v) && v >= 0 && v <= 4) {
      o.horizonKm = static_cast<int32_t>(v);
      ++i;
    } else if (a == "--preset" && i + 1 < argc && ParsePreset(argv[i + 1], o.quality)) {
      ++i;
    } else if (a == "--effect" && i + 2 < argc && ParseInt(argv[i + 1], v) && v >= 0 && v < 10) {
      reinterpret_cast<uint8_t*>(&o.quality)[v] = argv[i + 2][0] == '1' ? 1 : 0;
      i += 2;
    } else if (a == "--msaa" && i + 1 < argc && ParseInt(argv[i + 1], v) && v >= 0 && v <= 8) {
      o.quality.msaa = static_cast<uint8_t>(v);
      ++i;
    } else if (a == "--frames" && i + 1 < argc && ParseInt(argv[i + 1], v) && v >= 0 && v <= 1000) {
      o.frames = static_cast<int32_t>(v);
      ++i;
    } else if (a == "--costs" && i + 1 < argc && ParseInt(argv[i + 1], v) && v >= 1 && v <= 100) {
      o.costRounds = static_cast<int32_t>(v);
      ++i;
    } else if (a == "--out" && i + 1 < argc) {
      o.out = argv[++i];
    } else if (a == "--at") {
      float p[3];
      if (!floats(3, p)) return false;
      o.eye = Vector3{p[0], p[1], p[2]};
      o.hasEye = true;
    } else if (a == "--lod" && i + 1 < argc && std::strcmp(argv[i + 1], "auto") == 0) {
      o.lodAuto = true;
      ++i;
    } else if (a == "--lod" && i + 2 < argc) {
      long long from = 0, far = 0;
      if (!ParseInt(argv[i + 1], from) || !ParseInt(argv[i + 2], far) || from < 0 || from > 16 || far < 0 || far > 32)
        return false;
      o.lodFrom = static_cast<int32_t>(from);
      o.lodFarFrom = static_cast<int32_t>(far);
      i += 2;
    } else if (a == "--all-faces") {
      o.allFaces = true;
    } else if (a == "--no-occlusion") {
      o.noOcclusion = true;
    } else if (a == "--compare-shading") {
      o.compareShading = true;
    } else if (a == "--plants") {
      float p[2];
      if (!floats(2, p) || !(p[0] >= 0 && p[0] <= 1 && p[1] >= 0 && p[1] <= 1)) return false;
      o.plantDensity = p[0];
      o.plantDistance = p[1];
    } else if (a == "--models") {
      o.models = true;
    } else if ((a == "--block" || a == "--crop") && i + 4 < argc) {
      long long xyz[3];
      for (int k = 0; k < 3; ++k)
        if (!ParseInt(argv[i + 1 + k], xyz[k])) return false;
      PlacedBlock b{static_cast<int32_t>(xyz[0]), static_cast<int32_t>(xyz[1]), static_cast<int32_t>(xyz[2])};
      if (a == "--block") {
        if (!BlockIdFromName(argv[i + 4], b.block)) return false;
        i += 4;
      } else {
        long long crop = 0;
        if (i + 5 >= argc || !ParseInt(argv[i + 4], crop) || crop < 0 || !ParseFloat(argv[i + 5], b.growth)) {
          return false;
        }
        b.block = block::kCrop;
        b.crop = static_cast<uint16_t>(crop);
        b.isCrop = true;
        i += 5;
      }
      o.blocks.push_back(b);
    } else if (a == "--hero" && i + 2 < argc) {
      o.heroRace = argv[i + 1];
      o.heroItem = argv[i + 2];
      i += 2;
    } else if (a == "--offhand" && i + 1 < argc) {
      o.offhandItem = argv[++i];
    } else if (a == "--swing") {
      if (!floats(1, &o.swingSeconds) || o.swingSeconds < 0 || o.swingSeconds > 10) return false;
    } else if (a == "--third") {
      float p[4];
      if (!floats(4, p)) return false;
      o.heroAt = Vector3{p[0], p[1], p[2]};
      o.heroYaw = p[3];
      o.third = true;
    } else if (a == "--dir") {
      float d[3];
      if (!floats(3, d)) return false;
      o.direction = Vector3{d[0], d[1], d[2]};
    } else {
      return false;
    }
  }
  return true;
}

// A clear midday: sun high in the south-east, blue haze at the edge of the
// loaded ground, or of the far terrain when there is one.
FrameEnvironment Midday(float fogStart, float fogEnd, const float sky[3]) {
  FrameEnvironment e;
  float* v = e.values;
  const float light[3] = {0.35f, 0.85f, 0.4f}, colour[3] = {1.0f, 0.96f, 0.88f};
  for (int i = 0; i < 3; ++i) {
    v[i] = light[i];
    v[3 + i] = colour[i];
    v[6 + i] = sky[i];
    v[9 + i] = sky[i];
  }
  v[12] = 0.45f;
  v[13] = fogStart;
  v[14] = fogEnd;
  return e;
}

// Lets the far worker build every tile the eye wants, uploading as they come.
bool BuildHorizon(HorizonSystem& horizon, const Vector3& eye, IRenderDevice& device, float inner, float outer,
                  double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  horizon.Update(eye, &device, inner, outer);
  while (horizon.PendingCount() > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    horizon.Update(eye, &device, inner, outer);
  }
  return true;
}

// The hero of --hero: settled for half a second standing still, then the
// action held for the asked time, then drawn in the frame (the hands over
// everything, or the figure in the world). False for an unknown race or item.
bool DrawHero(const Options& o, ModelRegistry& registry, const CreatureDefs& defs, const ItemRegistry& items,
              IRenderDevice* device, const Vector3& eye, const float* viewProjection, float aspect) {
  uint32_t race = 0;
  while (race < defs.raceTypes.size() && defs.raceTypes[race].id != o.heroRace) ++race;
  auto item = [&](const std::string& id, uint16_t& out) {
    const uint32_t found = id == "-" ? kNoItemIndex : items.FindById(id);
    out = found < 65535u ? static_cast<uint16_t>(found) : uint16_t{65535};
    return id == "-" || found < 65535u;
  };
  uint16_t held = 65535, offhand = 65535;
  if (race >= defs.raceTypes.size() || !item(o.heroItem, held) ||
      (!o.offhandItem.empty() && !item(o.offhandItem, offhand))) {
    std::fprintf(stderr, "render_world: no hay raza %s u objeto %s %s\n", o.heroRace.c_str(), o.heroItem.c_str(),
                 o.offhandItem.c_str());
    return false;
  }
  const Vector3 at = o.third ? o.heroAt : Vector3{eye.x, eye.y - 1.62f, eye.z};
  const float len =
      std::sqrt(o.direction.x * o.direction.x + o.direction.y * o.direction.y + o.direction.z * o.direction.z);
  const float yaw = o.third ? o.heroYaw : std::atan2(o.direction.x, o.direction.z);
  const float pitch = o.third || len <= 0 ? 0.0f : std::asin(-o.direction.y / len);
  CharacterAppearance appearance;
  if (offhand != 65535) appearance.offhand = registry.ItemModelFor(offhand);
  constexpr float kStep = 1.0f / 60.0f;
  const int rest = 30, acting = static_cast<int>(o.swingSeconds / kStep + 0.5f);
  for (int step = 0; step <= rest + acting; ++step) {
    const bool last = step == rest + acting;
    const uint8_t action = step > rest ? 1 : 0;
    DrawLocalAvatar(registry, last && o.third ? device : nullptr, race, at, 1, 0, held, action, items,
                    last && o.third ? 1 : 0, step == rest + 1 ? 1 : 0, appearance, yaw, pitch, kStep, 0);
  }
  if (!o.third) {
    Matrix4 camera;
    std::copy(viewProjection, viewProjection + 16, camera.m);
    DrawFirstPersonModel(registry, device, eye, camera, yaw, pitch, aspect, 70.0f * 3.14159265f / 180.0f);
  }
  return true;
}

}  // namespace

// Mesa's software driver keeps a few allocations for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:swrast_dri\nleak:libGLX_mesa\nleak:libGLX\nleak:libglapi\nleak:libLLVM\nleak:libX11\n"
         "leak:libxcb\nleak:libdrm\n";
}
// Nor is the walk over the driver's dynamic thread-local blocks, whose
// stale entries can crash the leak checker itself at exit.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// One setting measured by --costs: the low preset with that setting on.
struct CostCase {
  const char* name;
  int effect;  // -1: none
  uint8_t msaa;
  float renderScale;
};
constexpr CostCase kCostCases[] = {
    {"Baja", -1, 0, 1.0f},
    {"Luz del cielo y del suelo", 0, 0, 1.0f},
    {"Color y tono", 1, 0, 1.0f},
    {"Luz de hogueras y farolillos", 2, 0, 1.0f},
    {"Viento en hojas y plantas", 3, 0, 1.0f},
    {"Agua detallada", 4, 0, 1.0f},
    {"Reflejos del sol", 5, 0, 1.0f},
    {"Luz solar en hojas", 6, 0, 1.0f},
    {"Rayos y destello solar", 7, 0, 1.0f},
    {"Antialiasing x2", -1, 2, 1.0f},
    {"Antialiasing x4", -1, 4, 1.0f},
    {"Escala 0,5", -1, 0, 0.5f},
};

// The processor time of one frame of the loaded terrain, read back.
double TerrainFrameCpuMs(IRenderDevice& device, World& world, const float* viewProjection, const Vector3& eye,
                         TerrainPass& pass) {
  std::vector<uint8_t> scratch;
  uint32_t width = 0, height = 0;
  const std::clock_t start = std::clock();
  device.BeginFrame(0.53f, 0.72f, 0.95f);
  device.SetCamera(viewProjection, eye);
  DrawTerrain(world, &device, viewProjection, eye, pass);
  device.ReadPixels(scratch, width, height);
  device.EndFrame();
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// --costs ROUNDS: every case of kCostCases in turn, ROUNDS times over, so
// the machine's load falls on all of them alike; prints each case's median
// processor time and its ratio to "Baja".
void PrintSettingCosts(IRenderDevice& device, World& world, const float* viewProjection, const Vector3& eye,
                       TerrainPass& pass, int32_t rounds) {
  constexpr size_t kCases = std::size(kCostCases);
  std::vector<double> samples[kCases];
  for (int32_t r = 0; r < rounds; ++r) {
    for (size_t c = 0; c < kCases; ++c) {
      GraphicsQuality q{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kCostCases[c].msaa, 0};
      if (kCostCases[c].effect >= 0) reinterpret_cast<uint8_t*>(&q)[kCostCases[c].effect] = 1;
      device.SetQuality(q);
      device.SetRenderScale(kCostCases[c].renderScale);
      TerrainFrameCpuMs(device, world, viewProjection, eye, pass);  // warms the new programs
      samples[c].push_back(TerrainFrameCpuMs(device, world, viewProjection, eye, pass));
    }
  }
  double medians[kCases];
  for (size_t c = 0; c < kCases; ++c) {
    std::sort(samples[c].begin(), samples[c].end());
    medians[c] = samples[c][samples[c].size() / 2];
  }
  for (size_t c = 0; c < kCases; ++c) {
    std::printf("render_world: coste %-30s %8.1f ms CPU  x%.2f\n", kCostCases[c].name, medians[c],
                medians[c] / medians[0]);
  }
}

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "uso: render_world [--seed N] [--at X Y Z] [--dir DX DY DZ] [--view 2..16] [--horizon 0..4] "
                 "[--out FILE.bmp] [--models] [--lod DESDE LEJOS | --lod auto] [--all-faces] [--no-occlusion] "
                 "[--compare-shading] "
                 "[--plants DENSIDAD DISTANCIA] [--block X Y Z NOMBRE]... [--crop X Y Z CULTIVO MINUTOS]... "
                 "[--hero RAZA OBJETO [--offhand OBJETO] [--swing SEGUNDOS] [--third X Y Z GIRO]]\n");
    return 1;
  }

  // The window stays open until the process ends: closing the display
  // unloads the GL driver, and what it keeps for itself would then look
  // like leaks of no known module.
  static PlatformWindow& window = *new PlatformWindow;
  if (!window.Create(L"Glimmerholt \u00B7 render_world")) {
    std::fprintf(stderr, "render_world: no hay pantalla X con GLX\n");
    return 2;
  }
  std::unique_ptr<IRenderDevice> device = CreateRenderDevice(1);
  if (!device || !device->Initialize(&window.native->handoff, window.width, window.height, false)) {
    std::fprintf(stderr, "render_world: el dispositivo OpenGL 3.3 no arrancó\n");
    return 2;
  }
  device->SetQuality(options.quality);
  auto* glDevice = dynamic_cast<OpenGLRenderDevice*>(device.get());

  int status = 0;
  {
    // The models and what they need, when asked for.
    ItemContent content;
    CreatureDefs defs;
    ModelRegistry registry;
    if (options.models) {
      const std::wstring mods = FindModsFolder();
      data::ProblemList problems;
      LoadItemContent(mods, content, problems);
      LoadCreatureDefs(mods, content.items, defs, problems);
      LoadModelsAndCreatures(registry, mods, content.items, defs, problems);
      RegisterFurnitureModels(registry, content.furniture, problems);
      PrepareBuiltinModels(registry, defs.farming.crops, problems);
      registry.UploadPending(device.get());
      for (const std::string& p : problems) std::printf("render_world: %s\n", p.c_str());
    }
    // The world as the game makes it: with its villages, cities, roads and
    // dungeons.
    std::vector<std::string> problems;
    InstallStructures(problems);
    for (const std::string& p : problems) std::fprintf(stderr, "render_world: %s\n", p.c_str());
    World world(options.seed, MakeTerrainSourceFactory());
    registry.world = &world;
    // Set before the columns load, so their jobs build the coarse meshes.
    const AutomaticTerrainDetail automatic = ChooseTerrainDetail(options.view, false);
    world.meshing.lodFrom = options.lodAuto ? automatic.lodFrom : options.lodFrom;
    world.meshing.lodFarFrom = options.lodAuto ? automatic.lodFarFrom : options.lodFarFrom;
    // Placed before the columns load: the edits go in with them.
    for (const PlacedBlock& b : options.blocks) {
      world.LogBlockEdit(b.x, b.y, b.z, b.block);
      if (b.isCrop) world.placed.crops[MakeCellKey(b.x, b.y, b.z)] = CropRecord{b.crop, b.growth, 0};
    }
    const Vector3 eye = options.hasEye ? options.eye : Vector3{world.spawn.x, world.spawn.y + 1.62f, world.spawn.z};
    if (!LoadTerrainAround(world, *device, eye.x, eye.z, options.view, 600.0))
      std::fprintf(stderr, "render_world: el terreno no terminó de cargar; se dibuja lo que hay\n");

    // The far terrain as the game sets it up: radii from the view distance,
    // a camera of its own, then a depth clear before the loaded world.
    HorizonSystem horizon;
    const float inner = 32.0f * (static_cast<float>(options.view) - 0.5f);
    const float outer = static_cast<float>(options.horizonKm) * 1000.0f + inner;
    const float aspect = static_cast<float>(window.width) / static_cast<float>(window.height);
    float fogStart = 32.0f * static_cast<float>(options.view) * 0.6f, fogEnd = 32.0f * static_cast<float>(options.view);
    if (options.horizonKm > 0) {
      horizon.Start(world.meshing.worker.pendingParams);
      if (!BuildHorizon(horizon, eye, *device, inner, outer, 600.0))
        std::fprintf(stderr, "render_world: el horizonte no terminó de cargar; se dibuja lo que hay\n");
      fogStart = inner;
      fogEnd = outer * 1.1f;
    }
    const float sky[3] = {0.53f, 0.72f, 0.95f};
    device->SetTime(0.0f);
    device->SetEnvironment(Midday(fogStart, fogEnd, sky));
    float viewProjection[16];
    MakeViewProjection(viewProjection, eye, options.direction, 70.0f, aspect, 0.1f,
                       32.0f * static_cast<float>(options.view + 2));
    TerrainPass pass;
    pass.faceCulling = options.allFaces ? 0 : 1;
    pass.occlusionCulling = options.noOcclusion ? 0 : 1;
    pass.queryCulling = options.noOcclusion ? 0 : 1;
    pass.plantDensity = options.plantDensity;
    pass.plantDistance = options.plantDistance;
    // As in the game, the sections' box tests answer in the frame after
    // theirs: the land is drawn once before the picture.
    if (pass.queryCulling && device->TestsOcclusionCheaply()) {
      device->BeginFrame(sky[0], sky[1], sky[2]);
      device->SetCamera(viewProjection, eye);
      DrawTerrain(world, device.get(), viewProjection, eye, pass);
      device->EndFrame();
    }
    device->BeginFrame(sky[0], sky[1], sky[2]);
    if (options.horizonKm > 0) {
      float farProjection[16];
      MakeViewProjection(farProjection, eye, options.direction, 70.0f, aspect, std::max(8.0f, horizon.HoleRadius() / 2),
                         outer + 600.0f);
      device->SetCamera(farProjection, eye);
      horizon.Draw(device.get(), farProjection, eye);
      device->ClearDepth();
    }
    device->SetCamera(viewProjection, eye);
    DrawTerrain(world, device.get(), viewProjection, eye, pass);
    if (options.models) DrawBlockModels(registry, device.get(), pass.nearModelBlocks, &eye);
    if (options.models && !options.heroRace.empty() &&
        !DrawHero(options, registry, defs, content.items, device.get(), eye, viewProjection, aspect)) {
      status = 1;
    }
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    const bool read = device->ReadPixels(pixels, width, height);
    device->EndFrame();
    if (glDevice != nullptr) {
      const auto shadings = glDevice->TakeShadingDraws();
      std::printf("render_world: dibujos del terreno por sombreado:");
      for (uint8_t shading = 0; shading < kTerrainShadings; ++shading) {
        std::printf(" %s%s%s%s %u", shading == 0 ? "sencillo" : "", (shading & kShadingOre) ? "+mena" : "",
                    (shading & kShadingPatterns) ? "+dibujo" : "", (shading & kShadingWater) ? "+agua" : "",
                    shadings[shading]);
      }
      std::printf("\n");
    }
    // The loaded land (and its block models) once more, read back.
    auto drawLandAgain = [&](std::vector<uint8_t>& out) {
      device->BeginFrame(sky[0], sky[1], sky[2]);
      device->SetCamera(viewProjection, eye);
      DrawTerrain(world, device.get(), viewProjection, eye, pass);
      if (options.models) DrawBlockModels(registry, device.get(), pass.nearModelBlocks, &eye);
      device->ReadPixels(out, width, height);
      device->EndFrame();
    };
    if (glDevice != nullptr && options.compareShading && read && options.horizonKm == 0 && options.heroRace.empty()) {
      // The quality asked for, then every preset: each mesh with its own
      // program against every mesh with the full one.
      std::vector<std::pair<std::string, GraphicsQuality>> qualities = {{"pedida", options.quality}};
      for (const QualityPreset& p : kQualityPresets) {
        GraphicsQuality q;
        ParsePreset(std::string(p.name), q);
        qualities.emplace_back(std::string(p.name), q);
      }
      for (const auto& [name, quality] : qualities) {
        std::vector<uint8_t> own, full;
        device->SetQuality(quality);
        drawLandAgain(own);
        glDevice->ShadeEveryMeshFully(true);
        drawLandAgain(full);
        glDevice->ShadeEveryMeshFully(false);
        std::size_t differing = own.size() == full.size() ? 0 : own.size() / 4;
        for (std::size_t i = 0; i + 3 < own.size() && i + 3 < full.size(); i += 4)
          differing += std::memcmp(&own[i], &full[i], 3) != 0 ? 1 : 0;
        std::printf("render_world: con todo el sombreado (%s), %zu píxeles distintos\n", name.c_str(), differing);
      }
      device->SetQuality(options.quality);
      glDevice->TakeShadingDraws();
    }
    if (options.costRounds > 0) PrintSettingCosts(*device, world, viewProjection, eye, pass, options.costRounds);
    if (options.frames > 0) {
      std::vector<double> ms, cpu;
      std::vector<uint8_t> scratch;
      for (int32_t f = 0; f < options.frames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        drawLandAgain(scratch);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
      }
      std::sort(ms.begin(), ms.end());
      std::sort(cpu.begin(), cpu.end());
      const FrameStats stats = device->GetFrameStats();
      std::printf(
          "render_world: %d cuadros, mediana %.1f ms, mínimo %.1f ms, CPU mediana %.1f ms, %u llamadas, %llu "
          "triángulos\n",
          options.frames, ms[ms.size() / 2], ms.front(), cpu[cpu.size() / 2], stats.drawCalls,
          static_cast<unsigned long long>(stats.triangles));
      // From the same view over the same land the box tests' answers settle:
      // the last frame tests fewer boxes, or none, and must show the same
      // picture as the first.
      if (read && options.horizonKm == 0 && options.heroRace.empty() && scratch.size() == pixels.size()) {
        size_t differing = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
          if (!std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(i),
                          pixels.begin() + static_cast<std::ptrdiff_t>(i + 3),
                          scratch.begin() + static_cast<std::ptrdiff_t>(i)))
            ++differing;
        std::printf("render_world: el último cuadro probó %u cajas y tiene %zu píxeles distintos del primero\n",
                    pass.testedBoxes, differing);
        if (differing != 0) status = 5;
      }
    }
    // The device hands out a frame's counts once the next one begins.
    device->BeginFrame(sky[0], sky[1], sky[2]);
    const FrameStats stats = device->GetFrameStats();
    device->EndFrame();

    const uint32_t glError = glDevice ? glDevice->TakeGlError() : 0;
    std::printf("render_world: semilla %u, ojo (%.2f, %.2f, %.2f), %u secciones dibujadas, error GL 0x%X\n",
                options.seed, static_cast<double>(eye.x), static_cast<double>(eye.y), static_cast<double>(eye.z),
                pass.drawnSections, glError);
    std::printf("render_world: %llu triángulos en %u dibujos y %u instanciados (%u copias), detalle %d/%d\n",
                static_cast<unsigned long long>(stats.triangles), stats.drawCalls, stats.instancedDrawCalls,
                stats.instances, world.meshing.lodFrom, world.meshing.lodFarFrom);
    std::printf("render_world: %u secciones ocultas tras el suelo (%u rectángulos de suelo)\n", pass.hiddenSections,
                pass.occlusion.Rectangles());
    std::printf("render_world: %u secciones ocultas por lo ya dibujado\n", pass.occludedSections);
    if (options.models)
      std::printf("render_world: %u bloques con modelo ocultos tras el suelo, %zu dibujados\n", pass.hiddenModelBlocks,
                  pass.nearModelBlocks.size());
    if (glError != 0) status = 3;
    if (options.horizonKm > 0)
      std::printf("render_world: horizonte de %d km, %zu losetas lejanas, %.1f MiB en la GPU\n", options.horizonKm,
                  horizon.Tiles().size(), static_cast<double>(horizon.MeshBytes()) / (1024.0 * 1024.0));

    const std::vector<uint8_t> bmp = read ? BuildScreenshotBmp(pixels, width, height) : std::vector<uint8_t>{};
    std::string error;
    if (bmp.empty() || !WriteFileBytes(Utf8ToWide(options.out), bmp.data(), bmp.size(), false, true, &error)) {
      std::fprintf(stderr, "render_world: no se pudo escribir %s %s\n", options.out.c_str(), error.c_str());
      if (status == 0) status = 4;
    } else {
      std::printf("render_world: %ux%u en %s\n", width, height, options.out.c_str());
    }
    // Every mesh goes back before the device closes.
    horizon.Stop(device.get());
    world.ReleaseMeshes(device.get());
    registry.ReleaseMeshes(device.get());
  }
  device->Shutdown();
  device.reset();
  return status;
}
