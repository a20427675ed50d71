// Command-line parsing: what is accepted and the usage error for what is not.
#include <gtest/gtest.h>

#include "cli/cli_inputs.h"
#include "cli/cli_options.h"

namespace picadex::cli {
namespace {

TEST(CliOptions, UsageErrorsNameTheProblem) {
    struct Case {
        QStringList arguments;
        const char* error;
    };
    for (const Case& c :
         {Case{{"a.png"}, "give either -o FILE or --split PATTERN"},
          Case{{"-o"}, "-o needs a file name"}, Case{{"-o", "x.pdf"}, "no input images given"},
          Case{{"a.png", "-o", "x.pdf", "--split", "{#}"},
               "give either -o FILE or --split PATTERN"},
          Case{{"a.png", "--split", "{#}"}, "--split needs --outdir DIR"},
          Case{{"a.png", "-o", "x.pdf", "--set", "novalue"}, "--set novalue: expected NAME=VALUE"},
          Case{{"a.png", "-o", "x.pdf", "--frobnicate"}, "unknown option --frobnicate"},
          Case{{"a.png", "-o", "x.pdf", "--defaults", "--settings", "s.ini"},
               "--defaults and --settings exclude each other"}}) {
        const TParsedCommandLine parsed =
            ParseCommandLine(QStringList{"picadex-cli"} + c.arguments);
        EXPECT_FALSE(parsed.options.has_value()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error.toStdString(), c.error);
    }
}

TEST(CliOptions, AcceptsEveryOption) {
    const TParsedCommandLine parsed = ParseCommandLine(
        {"picadex-cli", "a.png", "--set", "LayoutPageNum=4", "--set", "bmAdd=true", "--lossless",
         "--skip-bad", "-q", "--split", "{#:000}", "--outdir", "out", "--", "-dash.png"});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error.toStdString();
    const TCliOptions& o = *parsed.options;
    EXPECT_EQ(o.inputs, (QStringList{"a.png", "-dash.png"}));
    ASSERT_EQ(o.assignments.size(), 2u);
    EXPECT_EQ(o.assignments[1].first, "bmAdd");
    EXPECT_TRUE(o.lossless && o.skipBad && o.quiet);
    EXPECT_EQ(o.split, "{#:000}");
}

TEST(CliInputs, ImageExtensions) {
    EXPECT_TRUE(HasImageExtension("a.JPG"));
    EXPECT_TRUE(HasImageExtension("scan.tiff"));
    EXPECT_FALSE(HasImageExtension("notes.txt"));
    EXPECT_FALSE(HasImageExtension("README"));
}

}  // namespace
}  // namespace picadex::cli
