// The two mounts that leave the ground: a drake of the high peaks that
// carries its rider through the air, and a sea steed of the shallows that
// swims with him and keeps him breathing. Both must be tamed first, so both
// carry a "tame" block with a "mount" block; their bodies are the flyer and
// fish shapes drawn large.

#include <string>

#include "creature_files.h"

namespace authoring {

namespace {

data::JsonValue Tame(const char* food, int bites, double speed, double jump, double seat) {
  return Obj({{"food", Str(food)},
              {"bites", Num(bites)},
              {"mount", Obj({{"speed", Num(speed)}, {"jump", Num(jump)}, {"seat", Num(seat)}})}});
}

void SkyDrake(Output& out) {
  Creature c;
  c.id = "sky_drake";
  c.name = "Draco celeste";
  c.description = "Anida en los picos entre las nubes. Con carne cruda se deja montar y vuela con su jinete.";
  c.style = "flyer";
  c.voxelSize = 0.16f;
  c.parts = FlyerShape(out, "mobs/sky_drake", 0x4A78B8, 0x2A4A80, 0xC8D8F0, 0xE8C040, true);
  c.speed = 7.0f;
  c.width = 1.3f;
  c.height = 1.0f;
  c.movementType = "air";
  c.flyMin = 2;
  c.flyMax = 6;
  c.temper = "defensive";
  c.health = 70;
  c.armor = 3;
  c.damage = 8;
  c.level = 8;
  c.loot = {{"raw_meat", 1, 3, 0.8}, {"leather", 1, 2, 0.6}};
  c.tags = {"beast"};
  c.spawn = {1, 1, 6, 20, {"mountains", "cloud_highlands", "floating_sky_islands"}, {}};
  c.extra = Obj(
      {{"tame", Tame("raw_meat", 5, 1.6, 1.2, 1.1)}, {"anim", Obj({{"flapRate", Num(3)}, {"flapAngle", Num(0.8)}})}});
  WriteCreature(out, "mobs", c);
}

void SeaSteed(Output& out) {
  Creature c;
  c.id = "sea_steed";
  c.name = "Hipocampo";
  c.description = "Pace algas en las aguas someras. Con algas se deja montar: nada veloz y su jinete no se ahoga.";
  c.style = "swim";
  c.voxelSize = 0.12f;
  c.parts = FishShape(out, "mobs/sea_steed", 0x3AA89A, 0xD8F0E0, 0x2A7A70, 0xE0A040);
  c.speed = 4.0f;
  c.width = 1.0f;
  c.height = 0.8f;
  c.movementType = "water";
  c.depthMin = 1;
  c.depthMax = 4;
  c.temper = "passive";
  c.health = 45;
  c.damage = 4;
  c.level = 4;
  c.loot = {{"raw_fish", 1, 2, 0.8}};
  c.spawn = {2, 1, 0, 24, {"beach", "ocean", "river"}, {}};
  c.extra = Obj({{"tame", Tame("kelp", 3, 1.8, 1.0, 0.7)}});
  WriteCreature(out, "mobs", c);
}

}  // namespace

void MakeMounts(Output& out) {
  SkyDrake(out);
  SeaSteed(out);
}

}  // namespace authoring
