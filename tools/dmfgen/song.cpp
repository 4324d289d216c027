// "fiction.dmf", the show's tune: A minor at 120 BPM, 20 orders of four
// bars (2:40). Intro, build, main theme, variation, break, the themes
// again, and the build once more, from which the song loops back to the
// main theme (order 3): the last order equals the build before the first
// main theme, so the jump is seamless.
#include "ddmf.h"
#include "synth.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ddmf::cell;

enum track_no { KICK, SNARE, HAT, BASS, LEAD, ECHO, PAD1, PAD2, PAD3, ARP, TRACKS };
// Numbered from 1, because 0 in a cell means no instrument. The order has to match m.samples in
// compose, where I_BASS is the first entry.
enum instr_no { I_BASS = 1, I_LEAD, I_PAD, I_ARP, I_KICK, I_SNARE, I_HAT, I_OHAT };

// At 120 BPM a beat lasts half a second, so a bar of 16 rows takes 2 seconds, an order 8, and 20
// orders 160.
constexpr int steps = 16;        // rows per bar (4 rows a beat)
constexpr int bar_rows = steps;
constexpr int order_rows = 64;   // four bars
constexpr int orders = 20;
constexpr int bpm = 120;
constexpr uint8_t cut = 255;

// "A-3", "G#3": octave x 12 + semitone + 1.
int N(const char* name) {
  // Semitones above C, where the octave number changes: "A-3" gives 3 x 12 + 9 + 1 = 46 and "C-4"
  // 49. Only three characters are read, so melody can pass its longer strings as they are.
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int s = semis[name[0] - 'A'];
  if (name[1] == '#') ++s;
  int oct = name[2] - '0';
  return oct * 12 + s + 1;
}

struct chord {
  int v[3];  // pad voicing around A-2 .. F-3
  // Used for the bass alone; C is 0 and A is 9.
  int root;  // pitch class
  bool operator==(const chord&) const = default;
};

// One chord per half bar.
using progression = std::vector<chord>;

chord C(const char* a, const char* b, const char* c, int root) { return {{N(a), N(b), N(c)}, root}; }

// Neighbouring chords share tones where they can: from Am to F only the top voice moves, from E-3
// to F-3.
const chord Am = C("A-2", "C-3", "E-3", 9), F = C("A-2", "C-3", "F-3", 5), Cm = C("G-2", "C-3", "E-3", 0),
            G = C("G-2", "B-2", "D-3", 7), Dm = C("A-2", "D-3", "F-3", 2), E = C("G#2", "B-2", "E-3", 4);

// Eight entries, two for each of an order's four bars. write_section indexes all eight without a
// check, so a new progression needs the same length.
const progression main_prog = {Am, Am, F, F, Cm, Cm, G, G};
const progression var_prog = {Dm, Dm, Am, Am, F, G, E, E};

struct note_ev {
  int bar, step, note, len;
};

std::vector<note_ev> melody(std::initializer_list<std::initializer_list<const char*>> bars) {
  // Each bar is a list "NOTE:step:len".
  std::vector<note_ev> out;
  int bar = 0;
  for (auto& b : bars) {
    for (const char* e : b) {
      int step = 0, len = 0;
      // e + 4 skips the three-character note and its colon. "E-4:6:2" in the first bar becomes bar
      // 0, step 6, note 53, length 2.
      std::sscanf(e + 4, "%d:%d", &step, &len);
      out.push_back({bar, step, N(e), len});
    }
    ++bar;
  }
  return out;
}

// In this and the following themes the lengths of each bar add up to 16 and every note starts
// where the one before ends, so there are no rests.
const std::vector<note_ev> theme_a = melody({
    {"A-3:0:3", "C-4:3:3", "E-4:6:2", "D-4:8:2", "C-4:10:2", "B-3:12:2", "C-4:14:2"},
    {"A-3:0:6", "F-3:6:2", "A-3:8:2", "C-4:10:4", "A-3:14:2"},
    {"G-3:0:3", "C-4:3:3", "E-4:6:2", "G-4:8:4", "E-4:12:2", "D-4:14:2"},
    {"D-4:0:6", "B-3:6:2", "G-3:8:4", "B-3:12:2", "D-4:14:2"},
});
const std::vector<note_ev> theme_a2 = melody({
    {"E-4:0:3", "D-4:3:3", "C-4:6:2", "E-4:8:4", "A-4:12:4"},
    {"G-4:0:2", "F-4:2:2", "E-4:4:2", "C-4:6:2", "F-4:8:6", "E-4:14:2"},
    {"E-4:0:4", "D-4:4:2", "C-4:6:2", "G-3:8:4", "C-4:12:2", "E-4:14:2"},
    {"D-4:0:8", "B-3:8:4", "G-3:12:4"},
});
const std::vector<note_ev> theme_b = melody({
    {"F-4:0:4", "E-4:4:2", "D-4:6:2", "A-3:8:4", "D-4:12:2", "F-4:14:2"},
    {"E-4:0:6", "C-4:6:2", "A-3:8:4", "C-4:12:2", "E-4:14:2"},
    {"F-4:0:4", "A-4:4:4", "G-4:8:4", "D-4:12:4"},
    {"B-3:0:4", "E-4:4:4", "G#4:8:8"},
});
const std::vector<note_ev> theme_b2 = melody({
    {"F-4:0:4", "E-4:4:2", "D-4:6:2", "A-3:8:4", "D-4:12:2", "F-4:14:2"},
    {"E-4:0:6", "C-4:6:2", "A-3:8:4", "C-4:12:2", "E-4:14:2"},
    {"F-4:0:4", "A-4:4:4", "G-4:8:4", "D-4:12:4"},
    {"E-4:0:4", "D-4:4:2", "B-3:6:2", "G#3:8:8"},
});
const std::vector<note_ev> break_theme = melody({
    {"E-4:0:16"},
    {"F-4:0:8", "E-4:8:4", "C-4:12:4"},
    {"E-4:0:8", "G-4:8:8"},
    {"D-4:0:12", "B-3:12:4"},
});

// The song as one long grid; cut into patterns at the end.
struct song {
  // All tracks have the same 1280 rows, so a row number means the same moment in each of them, and
  // a note's tail can run across an order's edge.
  std::vector<ddmf::gcell> global = std::vector<ddmf::gcell>(orders * order_rows);
  std::vector<std::vector<cell>> t = std::vector<std::vector<cell>>(TRACKS, std::vector<cell>(orders * order_rows));

  cell& at(int track, int row) { return t[size_t(track)][size_t(row)]; }
  void hit(int track, int row, int instr, int note, int vol, uint8_t veff = 0, uint8_t vparam = 0) {
    cell& c = at(track, row);
    // Clears the cell first, so that a cut or a vibrato left there by an earlier write does not
    // mix with the new note.
    c = cell{};
    c.instrument = uint8_t(instr);
    c.note = uint8_t(note);
    c.volume = vol;
    c.veff = veff;
    c.vparam = vparam;
  }
  void stop(int track, int row) {
    // A cut due after the song's last row is dropped, since there is no cell for it.
    if (row >= int(t[0].size())) return;
    cell& c = at(track, row);
    // A cut gives way to whatever the cell already holds, so it can't erase a note.
    if (c.empty()) c.note = cut;
  }
};

// Balance values (0 left, 128 centre, 255 right): the pads spread, the hats
// and the echo to the right, the arpeggio to the left.
constexpr uint8_t set_balance = 7;

// What one order plays. The defaults describe the full arrangement; compose copies a section and
// changes a few fields, so a change to one also reaches the sections copied from it later. In the
// from_bar fields a 4 silences the part, as bars run from 0 to 3.
struct section {
  const progression* prog = &main_prog;
  const std::vector<note_ev>* lead = nullptr;
  int lead_vol = 168;
  int pad_vol[4] = {120, 120, 120, 120};  // per bar
  int arp_from_bar = 0, arp_vol = 112;    // arp_from_bar 4: none
  bool broken_arp = false;  // the variation breaks the rolling figure up
  enum { NO_BASS, LONG, DRIVE, OCTAVE } bass = DRIVE;
  int bass_from_bar = 0;
  enum { NO_KICK, HALF, FOUR } kick = FOUR;
  int kick_from_bar = 0;
  int snare_from_bar = 0;  // 4: none
  enum { NO_HATS, EIGHTHS, SIXTEENTHS } hats = SIXTEENTHS;
  bool open_hats = false;
  bool fill = false;  // drum fill in the last bar
};

// Roots below A go up an octave, which keeps the bass within notes 10 to 21: A (9) gives 10, C (0)
// gives 13 and G# (8) gives 21.
int bass_note(int pc) { return 1 + pc + (pc < 9 ? 12 : 0); }  // A-0 .. G#1

// Writes one order into the grid: four bars of pad, arpeggio, bass and drums, then the lead with
// its echo. The echo lags by three rows, so its tail can reach into the first rows of the next
// order.
void write_section(song& s, int order, const section& x) {
  int base = order * order_rows;
  s.global[size_t(base)] = {2, uint8_t(bpm)};  // BPM mode, re-stated each order

  for (int bar = 0; bar < 4; ++bar) {
    int r0 = base + bar * bar_rows;
    const chord& c0 = (*x.prog)[size_t(bar * 2)];
    bool last = bar == 3;

    // Pad: a new chord on each change (and at the order's start).
    for (int half = 0; half < 2; ++half) {
      const chord& ch = (*x.prog)[size_t(bar * 2 + half)];
      // The first half bar is tested before the comparison, which would read index -1 there.
      // main_prog changes at rows 0, 16, 32 and 48, var_prog also at 40, between F and G.
      bool change = (bar == 0 && half == 0) || !(ch == (*x.prog)[size_t(bar * 2 + half - 1)]);
      if (!change) continue;
      static const uint8_t pan[3] = {64, 128, 192};
      for (int v = 0; v < 3; ++v) s.hit(PAD1 + v, r0 + half * 8, I_PAD, ch.v[v], x.pad_vol[bar], set_balance, pan[v]);
    }

    // Arpeggio: sixteenths over the chord tones an octave above the pad.
    if (bar >= x.arp_from_bar) {
      static const int rolling[steps] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3};
      static const int broken[steps] = {0, 2, 1, 3, 0, 2, 1, 2, 3, 2, 1, 3, 0, 2, 1, 2};
      const int* seq = x.broken_arp ? broken : rolling;
      for (int st = 0; st < steps; ++st) {
        const chord& ch = (*x.prog)[size_t(bar * 2 + st / 8)];
        int i = seq[st];
        // Step value 3 is the lowest chord tone two octaves up. Am (34, 37, 41) therefore runs
        // over 46, 49, 53 and 58.
        int n = (i == 3 ? ch.v[0] + 24 : ch.v[i] + 12);
        // Accents the beat: with arp_vol 112 the steps 0, 4, 8 and 12 get 136, the other even
        // steps 112 and the odd ones 96.
        int vol = st % 4 == 0 ? x.arp_vol + 24 : x.arp_vol - (st % 2 ? 16 : 0);
        s.hit(ARP, r0 + st, I_ARP, n, vol, set_balance, 72);
      }
    }

    // Bass.
    if (x.bass != section::NO_BASS && bar >= x.bass_from_bar) {
      if (x.bass == section::LONG) {
        for (int half = 0; half < 2; ++half) {
          const chord& ch = (*x.prog)[size_t(bar * 2 + half)];
          // Struck at each bar's start, and again in the middle only when the chord changes there.
          if (half == 0 || !(ch == c0)) s.hit(BASS, r0 + half * 8, I_BASS, bass_note(ch.root), 210);
        }
      } else {
        static const int drive[] = {0, 3, 6, 8, 10, 12, 14};
        // Pairs with drive by index: the notes at steps 8 and 14 go up an octave.
        static const bool up_d[] = {false, false, false, true, false, false, true};
        static const int octave[] = {0, 2, 4, 6, 8, 10, 12, 14};
        const int* pat = x.bass == section::DRIVE ? drive : octave;
        int count = x.bass == section::DRIVE ? 7 : 8;
        for (int k = 0; k < count; ++k) {
          int st = pat[k];
          bool up = x.bass == section::DRIVE ? up_d[k] : (k % 2 == 1);
          const chord& ch = (*x.prog)[size_t(bar * 2 + st / 8)];
          // After the last note the bar's end counts as the next start.
          int next = k + 1 < count ? pat[k + 1] : steps;
          s.hit(BASS, r0 + st, I_BASS, bass_note(ch.root) + (up ? 12 : 0), st % 4 == 0 ? 224 : 200);
          // Shortens the notes that have three rows to themselves: in the drive pattern those at 0
          // and 3 are cut at 2 and 5. The octave pattern has even gaps of two and gets no cuts.
          if (next - st > 2) s.stop(BASS, r0 + st + 2);
        }
      }
    }

    // Drums.
    bool fill_bar = x.fill && last;
    if (x.kick != section::NO_KICK && bar >= x.kick_from_bar) {
      if (x.kick == section::HALF) {
        s.hit(KICK, r0 + 0, I_KICK, N("C-3"), 240);
        s.hit(KICK, r0 + 10, I_KICK, N("C-3"), 200);
      } else {
        // In a fill bar only the kicks at 0 and 4 remain, which leaves the second half to the
        // snare roll.
        for (int st = 0; st < steps; st += 4)
          if (!fill_bar || st < 8) s.hit(KICK, r0 + st, I_KICK, N("C-3"), 255);
        if (bar % 2 == 1 && !fill_bar) s.hit(KICK, r0 + 14, I_KICK, N("C-3"), 170);
      }
    }
    if (bar >= x.snare_from_bar && !fill_bar) {
      s.hit(SNARE, r0 + 4, I_SNARE, N("C-3"), 210);
      s.hit(SNARE, r0 + 12, I_SNARE, N("C-3"), 210);
      if (bar % 2 == 1) s.hit(SNARE, r0 + 15, I_SNARE, N("C-3"), 70);  // ghost note
    }
    if (fill_bar) {
      // The roll rises from 110 at step 8 to 236 at step 15. It does not look at snare_from_bar,
      // so a section without a regular snare can still have a fill.
      for (int st = 8; st < steps; ++st) s.hit(SNARE, r0 + st, I_SNARE, N("C-3"), 110 + (st - 8) * 18);
      s.hit(SNARE, r0 + 4, I_SNARE, N("C-3"), 210);
    }
    if (x.hats != section::NO_HATS) {
      for (int st = 0; st < steps; ++st) {
        if (fill_bar && st >= 8) break;
        bool open = x.open_hats && st == 14 && bar % 2 == 1;
        // Tested before the other cases, so it takes the place of the closed hat on that row.
        bool crash = x.lead && bar == 0 && st == 0;  // the open hat marks where a theme begins
        if (crash) {
          s.hit(HAT, r0 + st, I_OHAT, N("A-2"), 150, set_balance, 168);
        } else if (open) {
          s.hit(HAT, r0 + st, I_OHAT, N("C-3"), 110, set_balance, 168);
        } else if (x.hats == section::EIGHTHS) {
          if (st % 4 == 2) s.hit(HAT, r0 + st, I_HAT, N("C-3"), 108, set_balance, 168);
        } else {
          // The off-beat eighths (2, 6, 10, 14) are loudest at 124, the beats get 84 and the odd
          // steps 60.
          int vol = st % 4 == 2 ? 124 : st % 2 ? 60 : 84;
          s.hit(HAT, r0 + st, I_HAT, N("C-3"), vol, set_balance, 168);
        }
      }
    }
  }

  // Lead and its echo (three rows later, softer, to the right).
  if (x.lead) {
    const std::vector<note_ev>& m = *x.lead;
    for (size_t i = 0; i < m.size(); ++i) {
      const note_ev& e = m[i];
      int r = base + e.bar * bar_rows + e.step;
      int end = r + e.len;
      // The last note has no follower, so the order's end stands in for it.
      int next = i + 1 < m.size() ? base + m[i + 1].bar * bar_rows + m[i + 1].step : base + order_rows;
      for (int pass = 0; pass < 2; ++pass) {
        int tr = pass ? ECHO : LEAD, d = pass ? 3 : 0;
        // Needed where the echo of a late note in the last order would start past the end of the
        // grid.
        if (r + d >= int(s.t[0].size())) continue;
        // Whole-number division: lead volume 168 gives an echo of 336 / 5 = 67, and 150 gives 60.
        s.hit(tr, r + d, I_LEAD, e.note, pass ? x.lead_vol * 2 / 5 : x.lead_vol, pass ? set_balance : 0, pass ? 208 : 0);
        // Starts two rows into the note, so a length of 3 gets one such cell and a length of 2
        // none. The cells carry no note, only the effect.
        for (int q = r + 2; q < end; ++q) {  // vibrato on held notes
          if (q + d >= int(s.t[0].size())) break;
          cell& c = s.at(tr, q + d);
          c.neff = 8;
          c.nparam = 0x23;
        }
        // For the last note the lead's cut falls on the next order's first row and the echo's on
        // its fourth. A theme that begins there replaces both with its own first notes.
        if (end < next || i + 1 == m.size()) s.stop(tr, end + d);  // nothing rings on into the next order
      }
    }
  }
}

// Derives the sections from one another, writes them into one long grid in playing order, then
// slices the grid into patterns and adds header, loop and samples.
ddmf::module compose() {
  song s;
  section intro1;
  intro1.lead = nullptr;
  intro1.pad_vol[0] = 90, intro1.pad_vol[1] = 110, intro1.pad_vol[2] = 130, intro1.pad_vol[3] = 150;
  intro1.arp_from_bar = 2, intro1.arp_vol = 84;
  intro1.bass = section::NO_BASS, intro1.kick = section::NO_KICK, intro1.snare_from_bar = 4;
  intro1.hats = section::NO_HATS;

  section intro2 = intro1;
  for (int& v : intro2.pad_vol) v = 140;
  intro2.arp_from_bar = 0, intro2.arp_vol = 100;
  intro2.bass = section::LONG, intro2.kick = section::HALF;
  intro2.hats = section::EIGHTHS;

  // Keeps the pad volume of 140 and the arpeggio from bar 0 of intro2; the main sections build on
  // this one in turn.
  section build = intro2;
  build.bass = section::DRIVE, build.kick = section::FOUR;
  build.snare_from_bar = 1, build.hats = section::SIXTEENTHS, build.fill = true;
  build.arp_vol = 112;

  section main_a = build;
  main_a.fill = false, main_a.snare_from_bar = 0;
  for (int& v : main_a.pad_vol) v = 120;
  main_a.lead = &theme_a;
  section main_a2 = main_a;
  main_a2.lead = &theme_a2;
  section main_a3 = main_a;
  main_a3.open_hats = true;
  section main_a4 = main_a2;
  main_a4.open_hats = true, main_a4.fill = true;

  section var_b = main_a;
  var_b.prog = &var_prog, var_b.lead = &theme_b, var_b.bass = section::OCTAVE, var_b.open_hats = true;
  var_b.broken_arp = true;
  section var_b2 = var_b;
  var_b2.lead = &theme_b2;
  section var_b2_fill = var_b2;
  var_b2_fill.fill = true;

  section break1 = intro1;
  for (int& v : break1.pad_vol) v = 150;
  break1.arp_from_bar = 2, break1.arp_vol = 80;
  section break2 = break1;
  break2.arp_from_bar = 0, break2.arp_vol = 88;
  break2.lead = &break_theme, break2.lead_vol = 150;
  // With the kick starting in bar 3 and a fill in that same bar, only its steps 0 and 4 sound,
  // followed by the roll.
  break2.bass = section::LONG, break2.kick = section::FOUR, break2.kick_from_bar = 3;
  break2.snare_from_bar = 4, break2.fill = true;

  // The index is the order number. m.loop_start below has to point at the first main_a, index 3,
  // so inserting a section before it means changing both.
  const section* plan[orders] = {&intro1, &intro2, &build,  &main_a, &main_a2, &main_a3, &main_a4,
                                 &var_b,  &var_b2, &var_b,  &var_b2_fill, &break1, &break2, &main_a,
                                 &main_a2, &var_b, &var_b2_fill, &main_a3, &main_a2, &build};
  for (int o = 0; o < orders; ++o) write_section(s, o, *plan[o]);

  ddmf::module m;
  m.title = "fiction";
  m.composer = "Quillon";
  m.day = 1, m.month = 12, m.year = 126;
  m.message = "Quillon - fiction\n"
              "A minor, 120 BPM, 2:40 looping from\n"
              "the main theme.";
  m.tracks = TRACKS;
  for (int o = 0; o < orders; ++o) {
    ddmf::pattern p;
    p.rows = order_rows;
    // The high nibble is the rows per beat, 4 as in the grid; it has to follow if the row
    // resolution changes.
    p.beat = 0x44;
    // Order 3, for example, takes the rows 192 to 255.
    p.global.assign(s.global.begin() + o * order_rows, s.global.begin() + (o + 1) * order_rows);
    for (int tr = 0; tr < TRACKS; ++tr)
      p.track.emplace_back(s.t[size_t(tr)].begin() + o * order_rows, s.t[size_t(tr)].begin() + (o + 1) * order_rows);
    m.patterns.push_back(std::move(p));
    // Each order has a pattern of its own. Orders made from the same section can still differ in
    // their first rows, where the echo of the order before runs out.
    m.orders.push_back(uint16_t(o));
  }
  m.loop_start = 3;
  m.loop_end = orders - 1;
  m.samples = {synth::bass(), synth::lead(),  synth::pad(),   synth::pluck(),
               synth::kick(), synth::snare(), synth::hihat(), synth::openhat()};
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dmfgen OUTPUT.dmf\n");
    return 2;
  }
  std::vector<uint8_t> bytes = ddmf::write(compose());
  // Written beside the target and renamed at the end, so an error on the way leaves an earlier
  // output file as it was.
  std::string tmp = std::string(argv[1]) + ".tmp";
  {
    // The enclosing block destroys the stream, which flushes and closes the file before the
    // rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "dmfgen: can't write %s\n", tmp.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "dmfgen: can't write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
