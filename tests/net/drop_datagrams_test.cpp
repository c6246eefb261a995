// The library the LAN play-throughs load into a game to lose datagrams,
// loaded here into another program that sends on UDP (Python's socket
// module, through the same C library call): of each kind its rules name
// the first datagrams go nowhere, the sender is told they went, each loss
// leaves its line, and everything else arrives as sent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/lan_play.h"
#include "net/raw_udp.h"
#include "net/server_child.h"

namespace game {
namespace {

// A datagram of the game's frame: "GLMH", the type, then `body`; its last
// byte numbers it.
std::string PythonBytes(int type, std::vector<int> body, int number) {
  std::string bytes = "b'GLMH' + bytes([" + std::to_string(type);
  for (int b : body) bytes += ", " + std::to_string(b);
  return bytes + ", " + std::to_string(number) + "])";
}

TEST(DropDatagrams, TheFirstDatagramsOfEachKindTheRulesNameAreLostAndTheRestArrive) {
  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 no está instalado";
  ASSERT_EQ(access(test::DropLibrary().c_str(), R_OK), 0) << test::DropLibrary();
  const test::RawUdp receiver;
  struct Sent {
    std::string bytes;
    bool arrives;
  };
  const std::vector<Sent> sent = {
      {PythonBytes(44, {0}, 1), false},                    // 44/0: the first lost
      {PythonBytes(44, {0}, 2), true},                     // ... the second arrives
      {PythonBytes(44, {2}, 3), false},                    // 44/2x2: two lost
      {PythonBytes(44, {1}, 4), true},                     // another first byte
      {PythonBytes(44, {2}, 5), false},                    //
      {PythonBytes(44, {2}, 6), true},                     // the third
      {PythonBytes(43, {0, 0, 0, 0, 0, 0, 1}, 7), false},  // 43@11/1
      {PythonBytes(43, {0, 0, 0, 0, 0, 0, 0}, 8), true},   // byte 11 is 0
      {PythonBytes(43, {0, 0, 0, 0, 0, 0, 1}, 9), true},   //
      {"b'GLMX' + bytes([44, 0, 10])", true},              // not the game's frame
      {"b'GLMH' + bytes([48])", false},                    // 48: the header alone
      {"b'GLMH' + bytes([48])", true},                     //
      {PythonBytes(44, {2}, 13), true},                    // 44/2 spent
      {"b'GLMH' + bytes([49])", true},                     // 49#2x2: the first arrives,
      {"b'GLMH' + bytes([49])", false},                    // the second and third are lost
      {"b'GLMH' + bytes([49])", false},                    //
      {"b'GLMH' + bytes([49])", true},                     //
  };
  std::string script = "import socket, sys\ns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n";
  for (const Sent& d : sent) {
    script += "d = " + d.bytes + "\n";
    script += "assert s.sendto(d, ('127.0.0.1', " + std::to_string(receiver.port) + ")) == len(d)\n";
  }
  test::Folder folder;
  folder.Write("enviar.py", script);
  // The system's own interpreter where there is one: a version manager's
  // stand-in for it starts other programs first, each with the library.
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string output = test::CaptureOutput("LD_PRELOAD='" + test::DropLibrary() +
                                                 "' GH_DROP_DATAGRAMS='44/0,44/2x2,43@11/1,48,49#2x2,zz,44@2/1,49#0' " +
                                                 python + " '" + folder.path + "/enviar.py' 2>&1; echo fin $?");
  EXPECT_NE(output.find("fin 0"), std::string::npos) << output;

  std::vector<std::vector<uint8_t>> arrived;
  for (int wait = 0; wait < 50 && arrived.size() < 9; ++wait) {
    for (std::vector<uint8_t>& d : receiver.Drain()) arrived.push_back(std::move(d));
    test::Pause(20);
  }
  std::vector<std::string> expected, got;
  for (size_t i = 0; i < sent.size(); ++i)
    if (sent[i].arrives) expected.push_back(sent[i].bytes);
  for (const std::vector<uint8_t>& d : arrived) {
    const bool game = d.size() >= 5 && std::string(d.begin(), d.begin() + 4) == "GLMH";
    std::string bytes = game ? "b'GLMH' + bytes([" : "b'GLMX' + bytes([";
    for (size_t i = 4; i < d.size(); ++i) bytes += (i > 4 ? ", " : "") + std::to_string(d[i]);
    got.push_back(bytes + "])");
  }
  EXPECT_EQ(got, expected) << output;

  // A line for each loss, counted within its rule; a rule that does not
  // read is named and left out.
  for (const char* line :
       {"datagrama descartado: 44/0 (1 de 1), 7 bytes", "datagrama descartado: 44/2x2 (1 de 2), 7 bytes",
        "datagrama descartado: 44/2x2 (2 de 2), 7 bytes", "datagrama descartado: 43@11/1 (1 de 1), 13 bytes",
        "datagrama descartado: 48 (1 de 1), 5 bytes", "datagrama descartado: 49#2x2 (1 de 2), 5 bytes",
        "datagrama descartado: 49#2x2 (2 de 2), 5 bytes"})
    EXPECT_EQ(test::Occurrences(output, line), 1u) << line << "\n" << output;
  for (const char* line :
       {"regla sin sentido en GH_DROP_DATAGRAMS: zz\n", "regla sin sentido en GH_DROP_DATAGRAMS: 44@2/1\n",
        "regla sin sentido en GH_DROP_DATAGRAMS: 49#0\n"})
    EXPECT_GE(test::Occurrences(output, line), 1u) << line << "\n" << output;
  EXPECT_EQ(test::Occurrences(output, "datagrama descartado"), 7u) << output;
}

}  // namespace
}  // namespace game
