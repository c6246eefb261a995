/* Loaded into a real game process by the LAN play-throughs (LD_PRELOAD):
 * the first datagrams of the game's own kinds that the process sends are
 * swallowed, as a busy network loses them, so that a test can show what
 * the players get when a message sent once never arrives.
 *
 * GH_DROP_DATAGRAMS holds the rules, separated by commas:
 *   T        the first datagram of type T ("GLMH" and the type byte T)
 *   T/V      ... whose first byte after the type is V
 *   T@O/V    ... whose byte at offset O is V
 * each followed by an optional "#K": from the K-th such datagram on, not
 * the first (the copy of a message to the second of two peers, say), and
 * an optional "xN": N such datagrams, not one.
 * Every rule counts the datagrams of its own, in the order the process
 * sends them; a datagram that two rules match is counted by both.
 *
 * Each datagram swallowed leaves a line on standard error:
 *   "datagrama descartado: <rule> (<k> de <N>), <bytes> bytes"
 * which the tests read back to know the loss really happened. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

enum { kMaxRules = 16, kRuleText = 32 };

struct DropRule {
  int type;
  int offset; /* -1: any datagram of the type */
  int value;
  int first; /* the first matching datagram lost, counted from 1 */
  int count;
  int seen; /* taken atomically: the game may send from several threads */
  char text[kRuleText];
};

static struct DropRule rules[kMaxRules];
static int ruleCount;

typedef ssize_t (*SendTo)(int, const void*, size_t, int, const struct sockaddr*, socklen_t);

/* One rule from `text` (up to `end`); 0 when it does not read. */
static int ReadRule(const char* text, const char* end, struct DropRule* rule) {
  char buffer[kRuleText];
  const size_t n = (size_t)(end - text);
  if (n == 0 || n >= sizeof buffer) return 0;
  memcpy(buffer, text, n);
  buffer[n] = 0;
  memcpy(rule->text, buffer, n + 1);
  rule->offset = -1;
  rule->value = 0;
  rule->first = 1;
  rule->count = 1;
  rule->seen = 0;
  char* times = strchr(buffer, 'x');
  if (times != NULL) {
    *times = 0;
    rule->count = atoi(times + 1);
    if (rule->count <= 0) return 0;
  }
  char* from = strchr(buffer, '#');
  if (from != NULL) {
    *from = 0;
    rule->first = atoi(from + 1);
    if (rule->first <= 0) return 0;
  }
  char* at = strchr(buffer, '@');
  char* slash = strchr(buffer, '/');
  if (slash != NULL) {
    *slash = 0;
    rule->value = atoi(slash + 1);
    rule->offset = 5;
  }
  if (at != NULL) {
    if (slash == NULL) return 0;
    *at = 0;
    rule->offset = atoi(at + 1);
  }
  rule->type = atoi(buffer);
  return rule->type > 0 && rule->type < 256 && rule->value >= 0 && rule->value < 256 &&
         (rule->offset == -1 || rule->offset >= 5);
}

static void ReadRules(void) {
  const char* all = getenv("GH_DROP_DATAGRAMS");
  if (all == NULL) return;
  for (const char* p = all; *p != 0 && ruleCount < kMaxRules;) {
    const char* end = strchr(p, ',');
    if (end == NULL) end = p + strlen(p);
    if (ReadRule(p, end, &rules[ruleCount])) {
      ++ruleCount;
    } else {
      dprintf(2, "datagramas: regla sin sentido en GH_DROP_DATAGRAMS: %.*s\n", (int)(end - p), p);
    }
    p = *end == ',' ? end + 1 : end;
  }
}

__attribute__((constructor)) static void Start(void) { ReadRules(); }

static int Matches(const struct DropRule* rule, const unsigned char* bytes, size_t length) {
  if (length < 5 || memcmp(bytes, "GLMH", 4) != 0 || bytes[4] != rule->type) return 0;
  if (rule->offset < 0) return 1;
  return (size_t)rule->offset < length && bytes[rule->offset] == rule->value;
}

/* Whether the process's datagram goes to the network: a rule that matches
 * and has not yet swallowed its count swallows it. */
static int Swallowed(const void* data, size_t length) {
  const unsigned char* bytes = data;
  int swallowed = 0;
  for (int i = 0; i < ruleCount; ++i) {
    struct DropRule* rule = &rules[i];
    if (!Matches(rule, bytes, length)) continue;
    const int last = rule->first + rule->count - 1;
    if (__atomic_load_n(&rule->seen, __ATOMIC_RELAXED) >= last) continue;
    const int k = __atomic_add_fetch(&rule->seen, 1, __ATOMIC_RELAXED);
    if (k < rule->first || k > last) continue;
    dprintf(2, "datagrama descartado: %s (%d de %d), %zu bytes\n", rule->text, k - rule->first + 1, rule->count,
            length);
    swallowed = 1;
  }
  return swallowed;
}

ssize_t sendto(int fd, const void* data, size_t length, int flags, const struct sockaddr* to, socklen_t toLength) {
  static SendTo next;
  if (next == NULL) next = (SendTo)dlsym(RTLD_NEXT, "sendto");
  if (Swallowed(data, length)) return (ssize_t)length; /* sent, as far as the game can tell */
  return next(fd, data, length, flags, to, toLength);
}
