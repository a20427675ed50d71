/*
 * Reads and writes the options of one open SANE handle. find looks an option up by name, and the
 * getters and setters move values through sane_control_option, turning any status other than good
 * into a TScanError naming the device and the option. Numbers pass between SANE words and doubles
 * by the option's type, and setNumber first snaps the value with nearest to the option's range or
 * word list, then returns what the device left in the buffer. The static helpers read only the
 * descriptor's constraint and never call the device.
 */
#include "scan/sane_options.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "scan/scan_error.h"

namespace picadex::scan {

namespace {

// Fixed options hold 16.16 fixed point, so the word 65536 reads as 1.0; integer and bool words
// read as they are.
double FromWord(const SANE_Option_Descriptor& d, SANE_Word word) {
    return d.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

// Integers round to nearest, so 299.6 sets 300.
SANE_Word ToWord(const SANE_Option_Descriptor& d, double value) {
    if (d.type == SANE_TYPE_FIXED) return SANE_FIX(value);
    return static_cast<SANE_Word>(std::lround(value));
}

// The size must hold at least one word, so the first word can always be read.
bool Numeric(const SANE_Option_Descriptor& d) {
    return (d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED) &&
           d.size >= static_cast<SANE_Int>(sizeof(SANE_Word));
}

}  // namespace

bool TSaneOption::usable() const {
    return descriptor && SANE_OPTION_IS_ACTIVE(descriptor->cap) &&
           SANE_OPTION_IS_SETTABLE(descriptor->cap);
}

// Option 0's value is the option count, so descriptors are searched from 1 to count - 1 and the
// first matching name wins; nothing when the count cannot be read.
std::optional<TSaneOption> TSaneOptions::find(const char* name) const {
    SANE_Int count = 0;
    if (sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
        SANE_STATUS_GOOD) {
        return std::nullopt;
    }
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) return TSaneOption{i, d};
    }
    return std::nullopt;
}

void TSaneOptions::control(const TSaneOption& option, SANE_Action action, void* value) const {
    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(handle_, option.index, action, value, &info);
    if (status != SANE_STATUS_GOOD) {
        throw TScanError(device_,
                         QStringLiteral("option \"%1\" could not be %2")
                             .arg(QString::fromLatin1(option.descriptor->name),
                                  action == SANE_ACTION_GET_VALUE ? QStringLiteral("read")
                                                                  : QStringLiteral("set")),
                         SaneReason(status));
    }
}

double TSaneOptions::number(const TSaneOption& option) const {
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (d.type == SANE_TYPE_BOOL) {
        SANE_Word word = 0;
        control(option, SANE_ACTION_GET_VALUE, &word);
        return word;
    }
    // Non-numeric options read as 0 without asking the device.
    if (!Numeric(d)) return 0;
    // Vector options hold several words; the first one stands for all.
    std::vector<SANE_Word> words(static_cast<size_t>(d.size) / sizeof(SANE_Word));
    control(option, SANE_ACTION_GET_VALUE, words.data());
    return FromWord(d, words.front());
}

QString TSaneOptions::text(const TSaneOption& option) const {
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (d.type != SANE_TYPE_STRING || d.size <= 0) return {};
    // One byte beyond size keeps the text NUL-terminated even if the device fills the whole
    // option.
    std::vector<char> buffer(static_cast<size_t>(d.size) + 1, '\0');
    control(option, SANE_ACTION_GET_VALUE, buffer.data());
    return QString::fromLocal8Bit(buffer.data());
}

double TSaneOptions::setNumber(const TSaneOption& option, double value) const {
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (!Numeric(d)) return 0;
    // Every word of a vector gets the same snapped value; the device may rewrite the buffer, so
    // the first word afterwards is what it took.
    std::vector<SANE_Word> words(static_cast<size_t>(d.size) / sizeof(SANE_Word),
                                 ToWord(d, nearest(option, value)));
    control(option, SANE_ACTION_SET_VALUE, words.data());
    return FromWord(d, words.front());
}

void TSaneOptions::setText(const TSaneOption& option, const QString& value) const {
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (d.type != SANE_TYPE_STRING || d.size <= 0) return;
    const QByteArray bytes = value.toLocal8Bit();
    // The text plus its NUL must fit in size: a size of 8 takes at most 7 bytes.
    if (bytes.size() >= d.size) {
        throw TScanError(
            device_,
            QStringLiteral("option \"%1\" could not be set").arg(QString::fromLatin1(d.name)),
            QStringLiteral("\"%1\" is too long").arg(value));
    }
    std::vector<char> buffer(static_cast<size_t>(d.size), '\0');
    std::memcpy(buffer.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    control(option, SANE_ACTION_SET_VALUE, buffer.data());
}

void TSaneOptions::setBool(const TSaneOption& option, bool value) const {
    // Options of any other type are left as they are.
    if (option.descriptor->type != SANE_TYPE_BOOL) return;
    SANE_Word word = value ? SANE_TRUE : SANE_FALSE;
    control(option, SANE_ACTION_SET_VALUE, &word);
}

QStringList TSaneOptions::choices(const TSaneOption& option) {
    QStringList list;
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (d.constraint_type != SANE_CONSTRAINT_STRING_LIST || !d.constraint.string_list) {
        return list;
    }
    for (const SANE_String_Const* s = d.constraint.string_list; *s; ++s) {
        list << QString::fromLocal8Bit(*s);
    }
    return list;
}

std::vector<double> TSaneOptions::listed(const TSaneOption& option) {
    std::vector<double> values;
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (d.constraint_type != SANE_CONSTRAINT_WORD_LIST || !d.constraint.word_list) return values;
    // The first word is the count and the values follow; at most 4096 are read.
    const SANE_Word count = d.constraint.word_list[0];
    for (SANE_Word i = 1; i <= count && i <= 4096; ++i) {
        values.push_back(FromWord(d, d.constraint.word_list[i]));
    }
    return values;
}

std::optional<TSaneOptions::TRange> TSaneOptions::range(const TSaneOption& option) {
    const SANE_Option_Descriptor& d = *option.descriptor;
    if (d.constraint_type != SANE_CONSTRAINT_RANGE || !d.constraint.range) return std::nullopt;
    const SANE_Range& r = *d.constraint.range;
    return TRange{FromWord(d, r.min), FromWord(d, r.max), FromWord(d, r.quant)};
}

// A range clamps the value and snaps it to the nearest step from min, never above max: min 50, max
// 1200, quant 25 turns 312 into 50 + round(10.48) * 25 = 300. A word list gives the closest entry,
// the first on a tie; with neither, the value comes back unchanged.
double TSaneOptions::nearest(const TSaneOption& option, double value) {
    if (const auto r = range(option)) {
        double v = std::clamp(value, r->min, r->max);
        if (r->quant > 0)
            v = std::min(r->max, r->min + std::round((v - r->min) / r->quant) * r->quant);
        return v;
    }
    const std::vector<double> values = listed(option);
    double best = value;
    double distance = std::numeric_limits<double>::infinity();
    for (const double candidate : values) {
        if (std::abs(candidate - value) < distance) {
            distance = std::abs(candidate - value);
            best = candidate;
        }
    }
    return best;
}

}  // namespace picadex::scan
