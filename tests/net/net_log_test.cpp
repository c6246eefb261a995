// The lines another machine's messages write one by one: the first of a
// quiet spell as it is, the rest of the ten seconds held back and written
// as the last of them with their count, and a line of this machine's own
// doing always at once.

#include "net/net_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"

namespace game {
namespace {

// The lines written since the last one that holds `since`.
std::vector<std::string> WrittenSince(const std::string& since) {
  const std::vector<std::string> all = RecentLogLines();
  size_t from = all.size();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].find(since) != std::string::npos) from = i + 1;
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
}

// Each line without the time in brackets before it.
std::vector<std::string> Texts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) out.push_back(l.substr(l.find("] ") + 2));
  return out;
}

TEST(NetLog, TheFirstLineOfAQuietSpellIsWrittenAndTheRestComeWithTheirCountTenSecondsLater) {
  struct Step {
    uint32_t arrive;  // lines "Mensaje <n>" of one kind, numbered from 1 on
    float dt;         // then this many seconds pass
    std::vector<std::string> written;
  };
  const Step kSteps[] = {
      {0, 0.015625f, {}},
      {3, 0.015625f, {"Mensaje 1"}},  // the first at once, the next two held back
      {2, 5.0f, {}},
      {1, 4.734375f, {}},  // 9.75 s
      {0, 0.25f, {"Mensaje 6 (la última de 5 como esta en 10 s)"}},
      {0, 9.0f, {}},  // nothing came: nothing said
      {0, 60.0f, {}},
      {1, 0.0f, {"Mensaje 7"}},  // after a quiet spell at once again
      {2, 7.5f, {}},
      {0, 2.5f, {"Mensaje 9 (la última de 2 como esta en 10 s)"}},  // exactly ten seconds
      {1, 0.5f, {}},                                                // the next ten seconds have begun
      {0, 9.5f, {"Mensaje 10 (la última de 1 como esta en 10 s)"}},
  };
  NetLogLine line;
  uint32_t sent = 0;
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    const Step& st = kSteps[i];
    const std::string since = "Paso " + std::to_string(i) + " de la regla de la red";
    Log("%s", since.c_str());
    for (uint32_t n = 0; n < st.arrive; ++n) NetLog(&line, "Mensaje %u", ++sent);
    LogHeldBackLines(line, st.dt);
    EXPECT_EQ(Texts(WrittenSince(since)), st.written) << "step " << i;
  }
  EXPECT_EQ(line.count, 0u);
}

TEST(NetLog, ALineOfThisMachinesOwnDoingIsAlwaysWritten) {
  const std::string since = "Prueba de las líneas propias";
  Log("%s", since.c_str());
  for (int i = 0; i < 3; ++i) NetLog(nullptr, "Propia %d", i);
  EXPECT_EQ(Texts(WrittenSince(since)), (std::vector<std::string>{"Propia 0", "Propia 1", "Propia 2"}));
}

// A line too long for the log is cut before a character it would split,
// written at once or held back.
TEST(NetLog, ALongLineIsCutWholeCharactersOnly) {
  const std::string text = std::string(1022, 'a') + "é";
  for (const bool held : {false, true}) {
    const std::string since = std::string("Prueba de la línea larga") + (held ? " retenida" : "");
    Log("%s", since.c_str());
    NetLogLine line;
    if (held) NetLog(&line, "Antes");
    NetLog(&line, "%s", text.c_str());
    LogHeldBackLines(line, kNetLogSeconds);
    const std::vector<std::string> written = Texts(WrittenSince(since));
    ASSERT_EQ(written.size(), held ? 2u : 1u);
    EXPECT_EQ(written.back().substr(0, 1023), std::string(1022, 'a') + (held ? " " : "")) << held;
    EXPECT_EQ(written.back().find('\xC3'), std::string::npos) << held;
  }
}

}  // namespace
}  // namespace game
