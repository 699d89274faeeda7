// The note of how a stereogram was made: every field of a plan comes back from its text, a note
// damaged or foreign is not read, and options typed over a note keep the renderer's options
// consistent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veldot_host.h"

namespace {

using veldot::host::RevealOptions;
using veldot::host::StereogramOptions;
using veldot::host::StereogramPlan;

// Every plan in these tests comes from the same 400, 120 and file name, so their notes differ only
// through the options passed in or a field a test sets on the plan afterwards.
StereogramPlan planOf(const StereogramOptions& options) {
  return veldot::host::planStereogram(options, 400, 120, std::nullopt, "depth.png");
}

TEST(StereogramNoteText, EveryFieldOfAPlanComesBack) {
  StereogramOptions options;
  // No renderer is set here: the method alone makes this an rdsgen plan, which is why the parsed
  // note is expected to name rdsgen.
  options.method = "2";
  options.depthDivisor = "4";
  options.stripWidth = "70";
  options.levels = "11";
  options.view = "cross";
  options.invert = true;
  options.guideDots = true;
  options.dots = "red,#00ff00,white";
  StereogramPlan plan = planOf(options);
  // The largest 64-bit unsigned value, set on the finished plan so that the test knows it exactly.
  // Reading it back through a signed or narrower type would fail or change it.
  plan.dotSeed = 18446744073709551615u;
  const auto note = veldot::host::parseStereogramNote(veldot::host::stereogramNote(plan));
  // The checks below dereference the note, so the test has to stop here if nothing was parsed.
  ASSERT_TRUE(note);
  EXPECT_EQ(note->width, plan.width());
  EXPECT_EQ(note->height, plan.height());
  const RevealOptions& reveal = note->reveal;
  EXPECT_EQ(reveal.renderer, "rdsgen");
  EXPECT_EQ(reveal.method, "2");
  EXPECT_EQ(reveal.depthDivisor, "4");
  EXPECT_EQ(reveal.stripWidth, "70");
  EXPECT_EQ(reveal.levels, "11");
  // Oversampling was not among the options above: the note carries the value the plan settled on,
  // not just what was typed.
  EXPECT_EQ(reveal.oversample, "1");
  EXPECT_EQ(reveal.view, "cross");
  EXPECT_TRUE(reveal.guideDots);
  EXPECT_TRUE(reveal.madeByVeldot);
  EXPECT_TRUE(note->invert);  // as typed, not as the cross-eyed flip leaves the plan
  EXPECT_FALSE(note->pattern);
  // Colours come back in one form, in the order given: the names red and white as six hex digits,
  // #00ff00 unchanged.
  EXPECT_EQ(note->dots, "#ff0000,#00ff00,#ffffff");
  EXPECT_EQ(note->dotSeed, 18446744073709551615u);
}

TEST(StereogramNoteText, DoitsNoteLeavesRdsgensOptionsOut) {
  StereogramOptions options;
  options.renderer = "doit";
  const auto note =
      veldot::host::parseStereogramNote(veldot::host::stereogramNote(planOf(options)));
  ASSERT_TRUE(note);
  EXPECT_EQ(note->reveal.renderer, "doit");
  EXPECT_FALSE(note->reveal.method);  // reveal refuses a method for doit
  EXPECT_FALSE(note->reveal.depthDivisor);
  // No dots were asked for, so there is no seed to give back.
  EXPECT_FALSE(note->dotSeed);
}

TEST(StereogramNoteText, ANoteDamagedOrNotOursIsNotRead) {
  const std::string good = veldot::host::stereogramNote(planOf({}));
  // The untouched note must parse first; otherwise the refusals below would prove nothing about
  // the damage done to it.
  ASSERT_TRUE(veldot::host::parseStereogramNote(good));
  // Works on a copy of the good note and changes the first match only. If the text is not there,
  // the expectation names it before replace throws std::out_of_range for the npos position.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Where only a key and its equals sign are replaced, the new characters land in front of the
  // value already there: oversample=1 would turn into oversample=91, and a strip width into a
  // negative one. Each entry has a single fault, so each refusal tests one check.
  const std::string bad[] = {
      "",
      "Created with another program",
      replaced("veldot-stereogram 1", "veldot-stereogram 2"),
      replaced("size=", "area="),
      replaced("size=", "size=0x"),
      replaced("strip-width=", "strip-width=-"),
      replaced("levels=", "levels=x"),
      replaced("renderer=doit2", "renderer=other"),
      replaced("view=wall", "view=both"),
      replaced("oversample=", "oversample=9"),
      replaced("guide-dots=no", "guide-dots=maybe"),
      replaced("seed=none", "seed=-1"),
      good + " levels=3",  // a field written twice
      good + " stray",
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(veldot::host::parseStereogramNote(text)) << text;
  }
  // Fields a later writer adds are passed over.
  EXPECT_TRUE(veldot::host::parseStereogramNote(good + " tilt=3"));
}

TEST(NotedReveal, OptionsTypedOverTheNoteKeepTheRendererConsistent) {
  StereogramOptions rdsgen;
  rdsgen.method = "2";
  StereogramOptions doit2;
  const StereogramPlan rdsgenPlan = planOf(rdsgen);
  const StereogramPlan doit2Plan = planOf(doit2);
  // What is typed over which plan's note, and the renderer and method that must result. The plan
  // is only pointed to, so the two plans above must outlive the table.
  struct Case {
    std::string label;
    const StereogramPlan* plan;
    RevealOptions given;
    std::optional<std::string> renderer, method;
  };
  RevealOptions doit;
  doit.renderer = "doit";
  RevealOptions method1;
  method1.method = "1";
  // In the third case the renderer ends up unset rather than rdsgen: the note's doit2 is dropped,
  // and the typed method is left to choose.
  const Case cases[] = {
      {"nothing typed", &rdsgenPlan, {}, "rdsgen", "2"},
      {"another renderer drops the note's method", &rdsgenPlan, doit, "doit", std::nullopt},
      {"a method asks for rdsgen over the note's doit2", &doit2Plan, method1, std::nullopt, "1"},
      {"a method over the note's", &rdsgenPlan, method1, "rdsgen", "1"},
  };
  for (const Case& c : cases) {
    const int width = c.plan->width(), height = c.plan->height();
    // The note is handed over behind an unrelated text, so it has to be picked out of the list.
    // The size passed is the plan's own, since a note for another size is not used.
    const auto noted = veldot::host::revealOptionsWithNote(
        c.given, {"Software", veldot::host::stereogramNote(*c.plan)}, width, height);
    EXPECT_EQ(noted.options.renderer, c.renderer) << c.label;
    EXPECT_EQ(noted.options.method, c.method) << c.label;
    EXPECT_TRUE(noted.options.madeByVeldot) << c.label;
    // The merged options must also pass reveal's own check, which a method left beside doit would
    // not.
    EXPECT_NO_THROW(veldot::host::checkRevealOptions(noted.options)) << c.label;
  }
}

TEST(NotedReveal, ANoteThatCannotBeUsedIsSaidSo) {
  const StereogramPlan plan = planOf({});
  const std::string note = veldot::host::stereogramNote(plan);
  // No note: the options as typed, nothing to say.
  auto none = veldot::host::revealOptionsWithNote({}, {"a comment"}, plan.width(), plan.height());
  EXPECT_FALSE(none.options.madeByVeldot);
  EXPECT_TRUE(none.notices.empty());
  // Damaged: still veldot's picture, its key strip dropped, the rest found from its repeats.
  auto damaged =
      veldot::host::revealOptionsWithNote({}, {note + " levels=4"}, plan.width(), plan.height());
  // The repeated field makes the whole note unreadable, yet the picture still counts as veldot's,
  // unlike the resized one below, whose note is intact.
  EXPECT_TRUE(damaged.options.madeByVeldot);
  EXPECT_FALSE(damaged.options.stripWidth);
  EXPECT_EQ(damaged.notices.size(), 1u);
  // Another size: nothing of it used.
  auto resized =
      veldot::host::revealOptionsWithNote({}, {note}, plan.width() / 2, plan.height() / 2);
  EXPECT_FALSE(resized.options.madeByVeldot);
  EXPECT_FALSE(resized.options.stripWidth);
  EXPECT_EQ(resized.notices.size(), 1u);
}

}  // namespace
