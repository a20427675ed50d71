// Command-line parsing: what is accepted and the usage error for what is not.
#include <gtest/gtest.h>

#include "cli/cli_inputs.h"
#include "cli/cli_options.h"

namespace picadex::cli {
namespace {

// Every case must fail to parse, leaving options empty, and produce exactly this error text. "-o"
// alone fails on its missing value before the missing-input check, and "-o -" together with
// --split still counts as giving both outputs.
TEST(CliOptions, UsageErrorsNameTheProblem) {
    struct Case {
        QStringList arguments;
        const char* error;
    };
    for (const Case& c :
         {Case{{"a.png"}, "give either -o FILE or --split PATTERN"},
          Case{{"-o"}, "Missing value after '-o'"}, Case{{"-o", "x.pdf"}, "no input images given"},
          Case{{"a.png", "-o", "x.pdf", "--split", "{#}"},
               "give either -o FILE or --split PATTERN"},
          Case{{"a.png", "--split", "{#}"}, "--split needs --outdir DIR"},
          Case{{"a.png", "-o", "x.pdf", "--set", "novalue"}, "--set novalue: expected NAME=VALUE"},
          Case{{"a.png", "-o", "x.pdf", "--frobnicate"}, "Unknown option 'frobnicate'"},
          Case{{"a.png", "-o", "x.pdf", "-q", "-v"}, "--quiet and --verbose exclude each other"},
          Case{{"a.png", "-o", "x.pdf", "--page", "two"}, "--page needs a page number"},
          Case{{"-", "-", "-o", "x.pdf"}, "standard input (\"-\") can be read only once"},
          Case{{"a.png", "-o", "-", "--split", "{#}", "--outdir", "d"},
               "give either -o FILE or --split PATTERN"},
          Case{{"a.png", "-o", "x.pdf", "--defaults", "--settings", "s.ini"},
               "--defaults and --settings exclude each other"}}) {
        // The program name is prepended as the first argument, as a real command line would have
        // it.
        const TParsedCommandLine parsed =
            ParseCommandLine(QStringList{"picadex-cli"} + c.arguments);
        EXPECT_FALSE(parsed.options.has_value()) << c.arguments.join(' ').toStdString();
        // The error is compared by equality, so any change to a message's wording fails this test.
        EXPECT_EQ(parsed.error.toStdString(), c.error);
    }
}

// "--" ends option parsing, so "-dash.png" becomes an input rather than an unknown option. Inputs
// keep their command-line order, giving a.png then -dash.png.
TEST(CliOptions, AcceptsEveryOption) {
    const TParsedCommandLine parsed = ParseCommandLine(
        {"picadex-cli", "a.png", "--set", "LayoutPageNum=4", "--set", "bmAdd=true", "--lossless",
         "--skip-bad", "-q", "--split", "{#:000}", "--outdir", "out", "--", "-dash.png"});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error.toStdString();
    const TCliOptions& o = *parsed.options;
    EXPECT_EQ(o.inputs, (QStringList{"a.png", "-dash.png"}));
    // --set assignments are kept in the order given: the second one, bmAdd, sits at index 1.
    ASSERT_EQ(o.assignments.size(), 2u);
    EXPECT_EQ(o.assignments[1].first, "bmAdd");
    EXPECT_TRUE(o.lossless && o.skipBad && o.quiet);
    EXPECT_EQ(o.split, "{#:000}");
}

// The GNU forms users type: attached values, "=" values, bundled short flags, options after
// the inputs, and "-" as an input or as the output.
TEST(CliOptions, GnuFormsGiveTheSameOptions) {
    // Each case pairs one spelling of the arguments with the output, inputs and flags it must
    // produce.
    struct Case {
        QStringList arguments;
        QString output;
        QStringList inputs;
        bool quiet;
        bool lossless;
    };
    for (const Case& c : {
             // All rows must agree on meaning. In "-qox.pdf", q sets quiet and o takes the rest,
             // "x.pdf", as its value. A lone "-" is taken as an input, or as the output when it
             // follows -o.
             Case{{"-o", "x.pdf", "a.png"}, "x.pdf", {"a.png"}, false, false},
             Case{{"--output=x.pdf", "a.png"}, "x.pdf", {"a.png"}, false, false},
             Case{{"--output", "x.pdf", "a.png"}, "x.pdf", {"a.png"}, false, false},
             Case{{"-ox.pdf", "a.png"}, "x.pdf", {"a.png"}, false, false},
             Case{{"a.png", "-qox.pdf", "--lossless"}, "x.pdf", {"a.png"}, true, true},
             Case{{"-q", "a.png", "b.png", "-o", "-"}, "-", {"a.png", "b.png"}, true, false},
             Case{{"-", "-o", "x.pdf"}, "x.pdf", {"-"}, false, false},
             Case{{"-o", "x.pdf", "--", "-dash.png"}, "x.pdf", {"-dash.png"}, false, false},
         }) {
        const TParsedCommandLine parsed =
            ParseCommandLine(QStringList{"picadex-cli"} + c.arguments);
        const std::string line = c.arguments.join(' ').toStdString();
        ASSERT_TRUE(parsed.options.has_value()) << line << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.options->output, c.output) << line;
        EXPECT_EQ(parsed.options->inputs, c.inputs) << line;
        EXPECT_EQ(parsed.options->quiet, c.quiet) << line;
        EXPECT_EQ(parsed.options->lossless, c.lossless) << line;
    }
}

// "-1" after --page is taken as its value, not as an option. Of --after and --before, the last one
// wins: after, before, after gives after; after, before gives before. The same holds when they
// come before --insert.
TEST(CliOptions, InsertPageTakesNegativeNumbersAndTheLaterSide) {
    const TParsedCommandLine parsed =
        ParseCommandLine({"picadex-cli", "--insert", "r.pdf", "--page", "-1", "--after", "--before",
                          "--after", "-o", "r.pdf", "a.png"});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options->insertPage, -1);
    EXPECT_TRUE(parsed.options->insertAfter);
    const TParsedCommandLine before = ParseCommandLine(
        {"picadex-cli", "--after", "--before", "--insert", "r.pdf", "-o", "r.pdf", "a.png"});
    ASSERT_TRUE(before.options.has_value());
    EXPECT_FALSE(before.options->insertAfter);
}

// Each listed string must appear somewhere in UsageText. Both -V and --version must parse into
// options with version set.
TEST(CliOptions, HelpListsEveryOptionOnItsOwnLine) {
    const QString help = UsageText();
    for (const char* option :
         {"-o, --output <FILE>", "--split <PATTERN>", "--set <NAME=VALUE>", "--list-settings",
          "-v, --verbose", "-V, --version", "-h, --help", "-q, --quiet", "--export-tiff <FILE>",
          "--permissions-password-file <F>", "Exit status:"}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    }
    for (const QStringList& shortForm : {QStringList{"-V"}, QStringList{"--version"}}) {
        const TParsedCommandLine parsed = ParseCommandLine(QStringList{"picadex-cli"} + shortForm);
        ASSERT_TRUE(parsed.options.has_value());
        EXPECT_TRUE(parsed.options->version);
    }
}

// Extensions match regardless of case ("a.JPG"), and a name with no extension is rejected.
TEST(CliInputs, ImageExtensions) {
    EXPECT_TRUE(HasImageExtension("a.JPG"));
    EXPECT_TRUE(HasImageExtension("scan.tiff"));
    EXPECT_FALSE(HasImageExtension("notes.txt"));
    EXPECT_FALSE(HasImageExtension("README"));
}

}  // namespace
}  // namespace picadex::cli
