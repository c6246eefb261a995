// The chat's slash commands on a session of the flat test world, the
// cleaning and sending of a typed line, and the message record of the LAN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_fixture.h"
#include "session/events/chat_events.h"
#include "session/events/chat_input.h"
#include "session/events/chat_payload.h"
#include "session/support/chat_commands.h"

namespace {

using namespace game;
using game::test::HandRig;

// Adds up the counts over the slots, so items spread over several stacks are counted whole.
uint32_t Held(const SessionState& s, uint16_t id) {
  uint32_t n = 0;
  for (const ItemStack& stack : s.inventory.slots)
    if (stack.id == id) n += stack.count;
  return n;
}

// An empty log gives an empty string, because back() may not be called on an empty vector.
std::string Last(const SessionState& s) { return s.events.chatLog.empty() ? "" : s.events.chatLog.back().text; }

// Runs a command line with the session's own context, but without the
// loading screen (the rig has no window to draw it on).
void Say(SessionState& s, const std::string& line) {
  // Building the context anew for each line lets a test change the session's flags between two
  // calls and have the next line see them.
  ChatCommandContext c = ChatCommandContextFor(s);
  c.teleport.showLoading = nullptr;
  HandleChatCommand(c, line);
}

// Stands in for the LAN connection: it keeps a copy of each record it is given, and a test sets
// role and slot directly to speak as host or as guest.
class ChatCommandsRecordingLan : public SessionLanDoor {
 public:
  LanRole role = LanRole::Host;
  uint32_t slot = 0;
  std::vector<ChatPayload> sent;
  LanRole Role() const override { return role; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return true; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return ""; }
  uint32_t OwnSlot() const override { return slot; }
  void SendChat(const uint8_t* payload, size_t size) override {
    // Must come before the copy, which would otherwise run past the fixed-size record. On a
    // mismatch ASSERT_EQ leaves only this method, so nothing is stored and the test goes on with
    // one record fewer.
    ASSERT_EQ(size, kChatPayloadBytes);
    ChatPayload p;
    std::copy(payload, payload + size, p.begin());
    sent.push_back(p);
  }
};

TEST(ChatCommands, AccentsAndCaseFold) {
  const std::pair<const char*, const char*> cases[] = {{"DÓNDE", "donde"},         {"Ñandú", "nandu"},
                                                       {"ÁÉÍÓÚ", "aeiou"},         {"pingüino", "pinguino"},
                                                       {"ÜBER", "Über"},  // upper-case Ü is not folded
                                                       {"Mañana-12", "manana-12"}, {"", ""}};
  for (const auto& [from, to] : cases) EXPECT_EQ(FoldAccents(from), to) << from;
}

TEST(ChatCommands, CoordinatesAreNumbersOrOffsetsFromHere) {
  struct Case {
    const char* word;
    bool ok;
    float out;
  };
  // A lone ~ is the base of 7.5 and a number after it is added: ~10 gives 17.5 and ~-2.5 gives 5.
  // The whole word has to be a number, so 10abc is refused rather than read as 10, while an
  // exponent is accepted.
  const Case cases[] = {{"", false, -1.0f},    {"~", true, 7.5f},       {"~10", true, 17.5f},    {"~-2.5", true, 5.0f},
                        {"10", true, 10.0f},   {"-3.25", true, -3.25f}, {"10abc", false, -1.0f}, {"~x", false, -1.0f},
                        {"abc", false, -1.0f}, {"1e2", true, 100.0f}};
  for (const Case& c : cases) {
    // Reset for each case, so that a refused word also shows that it left the caller's value
    // untouched.
    float out = -1.0f;
    EXPECT_EQ(ParseChatCoordinate(c.word, out, 7.5f), c.ok) << c.word;
    EXPECT_FLOAT_EQ(out, c.out) << c.word;
  }
}

TEST(ChatCommands, TypedLinesAreCleanedCutAndTrimmed) {
  std::string twoByte;
  for (int i = 0; i < 65; ++i) twoByte += "ñ";  // 130 bytes
  // The cut after 120 bytes falls between two letters, leaving 60 whole ones.
  EXPECT_EQ(CleanChatLine(twoByte).size(), 120u);
  // The leading letter shifts the two-byte ones to odd offsets, so one of them fills bytes 119 and
  // 120. Cutting at 120 would leave half of it, hence 119 bytes: the a and 59 whole letters.
  const std::string odd = "a" + twoByte;  // byte 120 is the middle of a letter
  EXPECT_EQ(CleanChatLine(odd), odd.substr(0, 119));
  EXPECT_EQ(CleanChatLine("   hola  "), "hola");
  EXPECT_EQ(CleanChatLine("  \x01\x7f \t "), "");
  // Only the escape byte is a control character; the bracket and digits after it are ordinary text
  // and stay.
  EXPECT_EQ(CleanChatLine("a\x1b[31mb"), "a[31mb");

  // With no LAN set, the line still reaches the player's own log.
  SessionEvents e;
  BroadcastChatLine(e, 0, "  \x02  ", "Ana");
  EXPECT_TRUE(e.chatLog.empty()) << "an empty line is neither shown nor sent";
  BroadcastChatLine(e, 0, "  hola  ", "Ana");
  ASSERT_EQ(e.chatLog.size(), 1u);
  EXPECT_EQ(e.chatLog[0].text, "hola");
  EXPECT_EQ(e.chatLog[0].name, "Ana");
}

TEST(ChatCommands, LinesGoToTheLanInTheirRecord) {
  ChatCommandsRecordingLan lan;
  SessionEvents e;
  e.lan = &lan;
  lan.slot = 5;  // the host speaks as slot 0 whatever its own number
  BroadcastChatLine(e, 0, " buenas ", "Anfitriona con un nombre muy largo");
  lan.role = LanRole::Guest;
  lan.slot = 3;
  BroadcastChatLine(e, 1, "pulgar", "Bea");
  BroadcastChatLine(e, 0, "   ", "Bea");
  // Three lines were spoken but only two records went out: the one of blanks is dropped before it
  // reaches the LAN.
  ASSERT_EQ(lan.sent.size(), 2u);
  const ChatPayload& host = lan.sent[0];
  EXPECT_EQ(std::string(host.begin(), host.begin() + 4), "GLMH");
  EXPECT_EQ(host[4], 66);
  EXPECT_EQ(host[7], 0);
  EXPECT_EQ(host[8], 0);
  ChatArrival a;
  ASSERT_TRUE(ReadChatPayload(host.data(), host.size(), a));
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(a.slot, 0u);
  // The sender's name is cut to 23 bytes, here "Anfitriona con un nombr".
  EXPECT_EQ(a.sender, std::string("Anfitriona con un nombre muy largo").substr(0, 23));
  EXPECT_EQ(a.text, "buenas");
  ASSERT_TRUE(ReadChatPayload(lan.sent[1].data(), kChatPayloadBytes, a));
  EXPECT_EQ(a.kind, 1);
  EXPECT_EQ(a.slot, 3u);
  EXPECT_EQ(a.text, "pulgar");
  // The text starts at byte 33 and its closing NUL can lie as far as byte 156, so a record of 156
  // bytes is one short and is refused.
  EXPECT_FALSE(ReadChatPayload(host.data(), 156, a));
  ChatPayload wrong = host;
  wrong[4] = 65;
  EXPECT_FALSE(ReadChatPayload(wrong.data(), wrong.size(), a));
  // A 123-byte cap on the text, NUL kept.
  const ChatPayload longText = BuildChatPayload(0, 1, "x", std::string(200, 'z'));
  // Of the 200 letters 123 are kept, in bytes 33 to 155, and byte 156 ends the text.
  EXPECT_EQ(longText[33 + 122], 'z');
  EXPECT_EQ(longText[33 + 123], 0);
}

TEST(ChatCommands, HelpWhereAndSeedForEveryone) {
  HandRig rig;
  SessionState& s = rig.S();
  // Above 2147483647, the largest signed 32-bit value, so a seed printed as signed would come out
  // negative.
  s.world.info.seed = 4000000000u;
  s.clock.day = 3;
  Say(s, "/AYUDA");
  ASSERT_EQ(s.events.chatLog.size(), 3u);
  EXPECT_EQ(s.events.chatLog[0].text, "Comandos: /ayuda, /donde, /semilla, /trucos si|no");
  EXPECT_EQ(s.events.chatLog[2].text, "Las coordenadas aceptan ~ (donde estás): /tp ~ ~10 ~");
  EXPECT_EQ(s.events.chatLog[0].name, "");
  EXPECT_EQ(s.events.chatLog[0].colour, 0u);
  // The answer names the block the hero stands in, rounding down: -0.5 is block -1, where dropping
  // the fraction would give 0, and 16.5 is block 16.
  s.hero.body.position = Vector3{-0.5f, 65.0f, 16.5f};
  Say(s, "  /DÓNDE");
  EXPECT_EQ(Last(s), "Estás en -1, 65, 16 (día 3)");
  Say(s, "/semilla");
  EXPECT_EQ(Last(s), "Semilla del mundo: 4000000000");
  // Another name for the same command; the words after it are ignored.
  Say(s, "/pos extra words");
  EXPECT_EQ(Last(s), "Estás en -1, 65, 16 (día 3)");
  // The answer repeats the unknown command in its folded form, without the rest of the line.
  Say(s, "/Bailar ahora");
  EXPECT_EQ(Last(s), "Comando desconocido: /bailar. Escribe /ayuda");
  // A slash with no command after it adds no line, not even the notice of an unknown command.
  const size_t lines = s.events.chatLog.size();
  Say(s, "/");
  Say(s, "/   ");
  EXPECT_EQ(s.events.chatLog.size(), lines);
}

TEST(ChatCommands, CheatsAreGatedByTheWorldAndTheHost) {
  HandRig rig;
  SessionState& s = rig.S();
  s.heroStats.built = true;
  s.heroStats.derived.combat.maxHealth = 40.0f;
  s.heroStats.derived.combat.health = 5.0f;
  Say(s, "/curar");
  EXPECT_EQ(Last(s), "Los trucos están desactivados en este mundo: actívalos con /trucos si");
  EXPECT_FLOAT_EQ(s.heroStats.derived.combat.health, 5.0f);
  // Without a word after it the command only reports the state and changes nothing.
  Say(s, "/trucos");
  EXPECT_EQ(Last(s), "Los trucos están desactivados (/trucos si para activarlos)");
  // Creative mode alone lets the cheats through.
  s.world.info.creative = true;
  s.vitals.maxMana = 30.0f;
  s.vitals.stamina = 1.0f;
  Say(s, "/heal");
  EXPECT_EQ(Last(s), "Vida, maná y estamina al máximo");
  EXPECT_FLOAT_EQ(s.heroStats.derived.combat.health, 40.0f);
  EXPECT_FLOAT_EQ(s.vitals.mana, 30.0f);
  EXPECT_FLOAT_EQ(s.vitals.stamina, 100.0f);
  // Taken back so that the cheats flag alone decides from here on.
  s.world.info.creative = false;
  Say(s, "/trucos SÍ");
  EXPECT_TRUE(s.world.info.cheats);
  EXPECT_EQ(Last(s), "Trucos activados en este mundo");
  Say(s, "/cheats");
  EXPECT_EQ(Last(s), "Los trucos están activados (/trucos no para quitarlos)");
  // A word that is not understood as yes turns the cheats off instead of being answered with a
  // usage line.
  Say(s, "/trucos quizá");
  EXPECT_FALSE(s.world.info.cheats);
  EXPECT_EQ(Last(s), "Trucos desactivados");
  // A LAN guest gets the host's notices, whatever the world says.
  s.world.info.cheats = true;
  s.flags.isLanGuest = true;
  for (const char* line : {"/tp 0 70 0", "/dar x", "/curar", "/volar", "/hora 3", "/clima sol", "/creativo"}) {
    Say(s, line);
    EXPECT_EQ(Last(s), "En LAN, de momento los comandos de trucos sólo los usa el anfitrión") << line;
  }
  // The guest is refused before the flag is touched, so the cheats set above stay on.
  Say(s, "/trucos no");
  EXPECT_EQ(Last(s), "Los trucos los activa el anfitrión");
  EXPECT_TRUE(s.world.info.cheats);
}

TEST(ChatCommands, TeleportMovesToFreeSpaceOrAnswersItsUsage) {
  HandRig rig;
  SessionState& s = rig.S();
  s.world.info.cheats = true;
  s.use.inBed = true;
  s.hero.seated = true;
  s.hero.body.velocity = Vector3{1.0f, 2.0f, 3.0f};
  rig.window.keyPressed['W'] = 1;
  rig.window.wheel = 2.0f;
  Say(s, "/TELETRANSPORTE ~ ~10 ~");
  EXPECT_EQ(rig.window.keyPressed['W'], 0) << "the pending input goes with the old place";
  EXPECT_EQ(rig.window.wheel, 0.0f);
  // The offset of 10 is added to the height of 65 the hero stood at.
  EXPECT_FLOAT_EQ(s.hero.body.position.y, 75.0f);
  EXPECT_FLOAT_EQ(s.hero.body.position.x, 16.5f);
  EXPECT_FALSE(s.use.inBed);
  EXPECT_FALSE(s.hero.seated);
  EXPECT_FLOAT_EQ(s.hero.body.velocity.y, 0.0f);
  EXPECT_EQ(Last(s), "Teletransporte a 16, 75, 16");
  // Into the stone: the first two free blocks above, on the grass.
  Say(s, "/tp 20.5 30 20.5");
  EXPECT_FLOAT_EQ(s.hero.body.position.y, 65.0f);
  // The answer gives the place reached, not the height of 30 that was asked for.
  EXPECT_EQ(Last(s), "Teletransporte a 20, 65, 20");
  for (const char* line : {"/tp 10 abc 5", "/tp", "/tp 1 2", "/tp 1 2 3 4", "/tp luna"}) {
    Say(s, line);
    EXPECT_EQ(Last(s), "Uso: /tp x y z, /tp cama o /tp inicio") << line;
    // A refused line must not move the hero, so he keeps the x of the last jump that worked.
    EXPECT_FLOAT_EQ(s.hero.body.position.x, 20.5f) << line;
  }
  Say(s, "/tp cama");
  EXPECT_EQ(Last(s), "No tienes cama: duerme en una para poder volver");
  s.respawn.hasBed = true;
  s.respawn.bedCell = Vector3i{3, 64, 4};
  Say(s, "/tp BED");
  EXPECT_EQ(Last(s), "Vuelves a tu cama");
  // The bed's cell is (3, 64, 4): the hero arrives over its middle, half a block in on x and z,
  // and one block above it.
  EXPECT_FLOAT_EQ(s.hero.body.position.x, 3.5f);
  EXPECT_FLOAT_EQ(s.hero.body.position.y, 65.0f);
  EXPECT_FLOAT_EQ(s.hero.body.position.z, 4.5f);
  // Heights are held within the world: far above, the search gives 190.
  TeleportContext t = TeleportContextFor(s);
  // This context is built without Say, so the loading screen has to be removed here too.
  t.showLoading = nullptr;
  TeleportPlayer(t, false, Vector3{0.5f, 500.0f, 0.5f});
  EXPECT_FLOAT_EQ(s.hero.body.position.y, 189.0f);
  // A dead hero stays where he fell.
  t.dead = true;
  TeleportPlayer(t, false, Vector3{9.0f, 70.0f, 9.0f});
  // Still the x of the jump before, which shows that the call did nothing.
  EXPECT_FLOAT_EQ(s.hero.body.position.x, 0.5f);
}

TEST(ChatCommands, GiveFindsItemsByIdOrFoldedName) {
  HandRig rig;
  SessionState& s = rig.S();
  s.world.info.cheats = true;
  const uint16_t ingot = rig.AddItem("iron_ingot");
  rig.Items().items[ingot].name = "Lingote de hierro";
  // An item whose id is itself a number, to tell an item's name from a count.
  const uint16_t five = rig.AddItem("5");
  const uint16_t cake = rig.AddItem("tarta");
  rig.Items().items[cake].name = "Tarta de manzana y canela";
  Say(s, "/dar");
  EXPECT_EQ(Last(s), "Uso: /dar objeto [cantidad] (el id o el nombre: /dar iron_ingot 10)");
  Say(s, "/dar LINGOTE de Hierro");
  EXPECT_EQ(Last(s), "Recibes 1 × Lingote de hierro");
  EXPECT_EQ(Held(s, ingot), 1u);
  Say(s, "/give iron_ingot 5000");
  EXPECT_EQ(Last(s), "Recibes 999 × Lingote de hierro");
  // The 5000 asked for were held to 999, which join the one given before.
  EXPECT_EQ(Held(s, ingot), 1000u);
  Say(s, "/dar tarta de manzana y canela");  // words only, count 1
  EXPECT_EQ(Last(s), "Recibes 1 × Tarta de manzana y canela");
  Say(s, "/dar 5");  // a lone number is the item, not the count
  EXPECT_EQ(Last(s), "Recibes 1 × 5");
  EXPECT_EQ(Held(s, five), 1u);
  Say(s, "/dar Piedra Filosofal 0");
  // The answer quotes the words as typed, capitals and last number included.
  EXPECT_EQ(Last(s), "No existe el objeto «Piedra Filosofal 0»");
}

TEST(ChatCommands, TimeWeatherFlyAndCreative) {
  HandRig rig;
  SessionState& s = rig.S();
  s.world.info.cheats = true;
  s.clock.day = 4;
  s.clock.hours = 15.0f;
  Say(s, "/hora 24");
  // Hour 24 is taken as midnight and stored as 0; the day does not move on.
  EXPECT_FLOAT_EQ(s.clock.hours, 0.0f);
  EXPECT_EQ(s.clock.day, 4u);
  EXPECT_EQ(Last(s), "Son las 0:00");
  Say(s, "/hora 6.5");
  EXPECT_FLOAT_EQ(s.clock.hours, 6.5f);
  EXPECT_EQ(Last(s), "Son las 6:00");
  Say(s, "/time NOCHE");
  EXPECT_FLOAT_EQ(s.clock.hours, 21.0f);
  Say(s, "/hora Mediodía");
  EXPECT_FLOAT_EQ(s.clock.hours, 12.0f);
  EXPECT_EQ(s.clock.day, 4u);
  // The range ends at 24, and letters after the number, as in 3h, make the word invalid.
  for (const char* line : {"/hora", "/hora 25", "/hora -1", "/hora 3h"}) {
    Say(s, line);
    EXPECT_EQ(Last(s), "Uso: /hora 0-24, /hora dia o /hora noche") << line;
  }
  Say(s, "/clima");
  EXPECT_EQ(Last(s), "Uso: /clima auto, despejado, lluvia, nieve o tormenta");
  Say(s, "/tiempo Tormenta");
  EXPECT_EQ(s.sky.weather.mode, 4);
  EXPECT_FLOAT_EQ(s.sky.weather.phaseTimer, 2.5f);
  EXPECT_EQ(Last(s), "El clima cambia");
  Say(s, "/weather sol");
  EXPECT_EQ(s.sky.weather.mode, 1);

  // A falling hero, to show that taking off clears his speed; otherwise he would go on sinking at
  // 9.
  s.hero.body.velocity = Vector3{0.0f, -9.0f, 0.0f};
  Say(s, "/volar");
  EXPECT_TRUE(s.hero.freeFlight);
  EXPECT_FLOAT_EQ(s.hero.body.velocity.y, 0.0f);
  EXPECT_EQ(Last(s), "Vuelas (/volar otra vez para bajar)");
  Say(s, "/fly");
  EXPECT_FALSE(s.hero.freeFlight);
  EXPECT_EQ(Last(s), "Ya no vuelas");

  Say(s, "/creativo");
  EXPECT_TRUE(s.world.info.creative);
  // Creative mode is kept both in the world's info and in the hand, and the command has to change
  // the two together.
  EXPECT_TRUE(s.hand.creativeMode);
  EXPECT_EQ(Last(s), "Modo creativo: sí (fabricas sin materiales y rompes de un golpe)");
  Say(s, "/CREATIVE");
  EXPECT_FALSE(s.hand.creativeMode);
  EXPECT_EQ(Last(s), "Modo creativo: no");
}

TEST(ChatCommands, TheLogKeepsSixtyLines) {
  std::vector<ChatLine> log;
  // One line more than the log holds: the oldest, number 0, is dropped from the front and the
  // order of the rest is kept.
  for (int i = 0; i < 61; ++i) AddChatLine(log, "línea " + std::to_string(i));
  ASSERT_EQ(log.size(), 60u);
  EXPECT_EQ(log.front().text, "línea 1");
  EXPECT_EQ(log.back().text, "línea 60");
}

}  // namespace
