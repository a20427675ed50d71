// picadex-cli --watermarks with date stamps: the built PDF carries a read-only field a page with
// its appearance and the script that fills it; the script, run by node with the viewer stubbed,
// writes today's date in every date form, whatever the document's title holds.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "test_tools.h"

namespace {

namespace test = pdf::test;

// The helper scripts date_stamp_fields.py and date_stamp_viewer.js are read from tests/watermark,
// found relative to the samples folder.
const std::string kScripts = std::string(PICADEX_SAMPLES) + "/../tests/watermark/";

// Wraps the text in single quotes and turns each quote inside it into '\'' (close, escaped quote,
// reopen), so "it's" becomes 'it'\''s' and the shell passes it through unchanged.
std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A few JSON fields read with string searches would be brittle: python does the reading.
test::ToolResult Python(const std::string& code, const std::string& folder) {
    // Each call writes its code to the same check.py, so the calls must run one after another. The
    // exit status shows whether the script's asserts held.
    const std::string path = folder + "/check.py";
    test::WriteFile(path, code);
    return test::RunTool("/usr/bin/python3 " + ShellQuoted(path));
}

// Pairs the date pattern written into a stamp's LiveFormat with the strftime format expected to
// give the same text. %-d and %-I drop the leading zero, and %P gives am or pm in lower case.
struct TDateForm {
    const char* printd;
    const char* strftime;  // the same date written by the C library
};
const TDateForm kForms[] = {
    {"mm-dd-yy", "%m-%d-%y"},       {"dd/mm/yyyy", "%d/%m/%Y"},       {"yyyy-mm-dd", "%Y-%m-%d"},
    {"mmmm d, yyyy", "%B %-d, %Y"}, {"ddd dd mmm yy", "%a %d %b %y"}, {"HH:MM", "%H:%M"},
    {"h:MM tt", "%-I:%M %P"},
};

// Formats the current local time. strftime returns 0 when the result does not fit in the 128
// bytes, and the function then returns an empty string.
std::string Today(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

TEST(CliDateStamp, StampedBuildCarriesFieldsAndAWorkingScript) {
    const std::string folder =
        test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    // Later steps also call python3, pdftoppm and mutool, which this check does not cover.
    ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("node") && test::HaveTool("qpdf"));
    ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red " + ShellQuoted(folder + "/a.png")).status,
              0);
    // Adds one DynamicWM for each entry of kForms, named date0 to date6, each holding the title
    // and one date pattern. Position entry % 9 and BorderStyle entry % 5 spread the stamps over
    // different places and border styles. Stamp 1 alone is limited to odd pages.
    std::string marks =
        "<?xml version=\"1.0\"?>\n<WaterMarks><WatermarkVersion>1.1</WatermarkVersion>";
    int entry = 0;
    for (const TDateForm& form : kForms) {
        marks += "<DynamicWM Name=\"date" + std::to_string(entry) + "\"><LiveFormat>%Title% | {" +
                 form.printd + "}</LiveFormat><Position>" + std::to_string(entry % 9) +
                 "</Position>" + (entry == 1 ? "<pageonlyodd>1</pageonlyodd>" : "") +
                 "<BorderStyle>" + std::to_string(entry % 5) + "</BorderStyle></DynamicWM>";
        ++entry;
    }
    marks += "</WaterMarks>\n";
    test::WriteFile(folder + "/marks.wm", marks);
    // The title mixes both kinds of quote, backslashes, a CR LF pair and closing script and bold
    // tags. The Python check below writes the same title as a Python literal and compares each
    // filled value with it.
    const std::string title = "Q \"quoted\" \\back\\ 'single'\r\nline</script><b>";
    const std::string out = folder + "/out.pdf";
    const std::string image = ShellQuoted(folder + "/a.png");
    // The same image is given three times, so the PDF has three pages.
    const test::ToolResult run = test::RunTool(
        std::string(PICADEX_CLI) + " --defaults --set pImagesize=false --set " +
        ShellQuoted("vxpTitle=" + title) + " " + image + " " + image + " " + image +
        " --watermarks " + ShellQuoted(folder + "/marks.wm") + " -o " + ShellQuoted(out));
    ASSERT_EQ(run.status, 0) << run.output;
    test::ExpectQpdfClean(out);

    // qpdf's own view of the form: the fields' widget flags, kinds and appearance streams.
    const test::ToolResult json =
        test::RunTool("qpdf --json --json-key=acroform " + ShellQuoted(out));
    ASSERT_EQ(json.status, 0) << json.output;
    test::WriteFile(folder + "/acroform.json", json.output);

    // pikepdf's reading of fields and scripts, then node runs the open action's script.
    const test::ToolResult extracted =
        test::RunTool("/usr/bin/python3 " + ShellQuoted(kScripts + "date_stamp_fields.py") + " " +
                      ShellQuoted(out) + " > " + ShellQuoted(folder + "/fields.json"));
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    // Requires exactly one script in the open action, then passes that script and every field name
    // to node through script.json.
    const test::ToolResult prepared = Python(
        "import json\n"
        "d = json.load(open('" +
            folder +
            "/fields.json'))\n"
            "assert len(d['open']) == 1, d['open']\n"
            "json.dump({'script': d['open'][0], 'fields': [f['name'] for f in d['fields']]},\n"
            "          open('" +
            folder + "/script.json', 'w'))\n",
        folder);
    ASSERT_EQ(prepared.status, 0) << prepared.output;
    std::vector<std::string> expected;
    for (const TDateForm& form : kForms) expected.push_back(Today(form.strftime));
    const test::ToolResult viewer = test::RunTool(
        "/usr/bin/node " + ShellQuoted(kScripts + "date_stamp_viewer.js") + " " +
        ShellQuoted(folder + "/script.json") + " > " + ShellQuoted(folder + "/values.json"));
    ASSERT_EQ(viewer.status, 0) << viewer.output;
    std::vector<std::string> later;
    for (const TDateForm& form : kForms) later.push_back(Today(form.strftime));

    // Builds a Python list of (before, after) pairs. The shell-quoted texts are also valid Python
    // literals, because the date texts hold no single quote.
    std::string expectations = "expected = [";
    for (std::size_t i = 0; i < expected.size(); ++i)
        expectations += "(" + ShellQuoted(expected[i]) + ", " + ShellQuoted(later[i]) + "),";
    expectations += "]\n";
    // Six stamps on each of the three pages make 18 fields, and the odd-only stamp on pages 1 and
    // 3 adds 2, for 20 in all. Dropping the last "_" part of a field name gives its stamp, and
    // date0 to date6 sort into kForms order, so index k picks that form's dates. Field flag bit 1
    // is the PDF read-only flag, and annotation flag 4 is the print flag.
    const test::ToolResult checked = Python(
        "import json\n" + expectations + "title = " +
            "'Q \"quoted\" \\\\back\\\\ \\'single\\'\\r\\nline</script><b>'\n"
            "d = json.load(open('" +
            folder +
            "/fields.json'))\n"
            "v = json.load(open('" +
            folder +
            "/values.json'))\n"
            "acro = json.load(open('" +
            folder +
            "/acroform.json'))['acroform']\n"
            "assert v['alerts'] == [], v['alerts']\n"
            "fields = d['fields']\n"
            // 7 stamps on 3 pages, the second on odd pages only.
            "assert len(fields) == 6 * 3 + 2, len(fields)\n"
            "assert d['goto'] is not None and d['goto'][0] == 1, d['goto']\n"
            "assert d['print'] == d['open'][0]\n"
            "bases = sorted({f['name'].rsplit('_', 1)[0] for f in fields})\n"
            "assert len(bases) == 7, bases\n"
            "for f in fields:\n"
            "    k = bases.index(f['name'].rsplit('_', 1)[0])\n"
            "    value = v['values'][f['name']]\n"
            "    assert value in (title + ' | ' + expected[k][0], title + ' | ' + expected[k][1]), "
            "(f['name'], value, expected[k])\n"
            "    assert f['type'] == '/Tx' and f['flags'] & 1 == 1 and f['annotFlags'] == 4, f\n"
            "    assert f['onPage'] and f['appearance'].startswith('/Tx BMC q '), f\n"
            "    assert f['fontBase'] == '/Courier', f\n"
            "qf = acro['fields']\n"
            "assert len(qf) == len(fields), len(qf)\n"
            "assert all(x['fieldtype'] == '/Tx' and x['fieldflags'] & 1 for x in qf), qf[0]\n"
            "assert acro['hasacroform'] and not acro['needappearances']\n"
            "print('ok')\n",
        folder);
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_NE(checked.output.find("ok"), std::string::npos) << checked.output;

    // Both renderers draw the stamps' appearances: the default lilac background shows.
    for (const std::string& renderer :
         {"pdftoppm -r 72 -f 1 -l 1 " + ShellQuoted(out) + " " + ShellQuoted(folder + "/poppler"),
          "mutool draw -q -r 72 -o " + ShellQuoted(folder + "/mupdf-1.ppm") + " " +
              ShellQuoted(out) + " 1"}) {
        ASSERT_EQ(test::RunTool(renderer).status, 0) << renderer;
    }
    // Reads a binary PPM by taking everything after the first three newlines (magic, size,
    // maximum) as RGB triples. It counts pixels within 3 of (192, 180, 218) in every channel, and
    // each render must have more than 500 of them.
    const test::ToolResult pixels = Python(
        "def lilac(path):\n"
        "    data = open(path, 'rb').read()\n"
        "    parts = data.split(b'\\n', 3)\n"
        "    pixels = parts[3]\n"
        "    n = 0\n"
        "    for i in range(0, len(pixels) - 2, 3):\n"
        "        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]\n"
        "        if abs(r - 192) <= 3 and abs(g - 180) <= 3 and abs(b - 218) <= 3:\n"
        "            n += 1\n"
        "    return n\n"
        "for p in ['" +
            folder + "/poppler-1.ppm', '" + folder +
            "/mupdf-1.ppm']:\n"
            "    assert lilac(p) > 500, (p, lilac(p))\n"
            "print('ok')\n",
        folder);
    EXPECT_EQ(pixels.status, 0) << pixels.output;
}

}  // namespace
