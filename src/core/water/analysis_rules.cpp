#include "water/analysis_rules.hpp"

#include "common/single.hpp"
#include "water/analysis_fields.hpp"

#include <cctype>
#include <cmath>
#include <utility>

namespace haldren {
namespace {

using Unit = ConcentrationUnit;
constexpr std::array<Unit, 3> kUnits{Unit::MgPerLitre, Unit::PpmAsCaCO3, Unit::MeqPerLitre};
constexpr std::size_t at(Unit u) {
    return static_cast<std::size_t>(u);
}

/// A sum that reads exactly 0 is replaced by this text, so a shown sum is never exactly zero.
constexpr std::string_view kZeroSumGuardText = "0.00000000000001";
/// From this displayed imbalance [meq/L] on, individual solutes show the balance warning.
constexpr double kBalanceWarningLimit = 0.2;
/// Below this displayed imbalance [meq/L], "Auto Balance" leaves the analysis alone.
constexpr double kAutoBalanceThreshold = 0.001;

using Pattern = std::string (*)(double);

bool isUncharged(Solute s) {
    return s == Solute::B || s == Solute::SiO2;
}

// TDS decimals after a change in this column: one after mg/L, none after ppm or meq/L.
Pattern tdsPatternAfter(Unit u) {
    return u == Unit::MgPerLitre ? fmt::zeroOne : fmt::whole;
}

std::string panelFieldName(std::string_view solute, Unit u) {
    return "Panel2 " + std::string(solute) + " " + std::string(caption(u));
}

double valueIn(const EntryTriple &t, Unit u) {
    switch (u) {
    case Unit::MgPerLitre:
        return t.mgPerLitre;
    case Unit::PpmAsCaCO3:
        return t.ppmAsCaCO3;
    case Unit::MeqPerLitre:
        return t.meqPerLitre;
    }
    return 0;
}

// The change rules of the page's fields, run on a working copy. A write fires the written
// field's rule when its text changes, as the window's fields do. The first text that does not
// read as a number stops the whole cascade; the caller then discards the copy.
class Cascade {
public:
    explicit Cascade(AnalysisPageTexts &page) : p_(page) {}

    std::optional<ConversionError> error;
    bool failed() const { return error.has_value(); }
    /// A typed solute stops only itself: another field whose text does not convert leaves the
    /// sums and the TDS as they were (they follow once it is corrected) instead of stopping
    /// the typed field's own conversion. `blocked` names that field.
    bool onlyOwnFieldStops = false;
    std::optional<ConversionError> blocked;

    std::optional<double> read(const std::string &text, std::string_view field) {
        if (failed())
            return std::nullopt;
        const auto v = parseNumber(text);
        if (!v) {
            error = analysis_fields::notConverted(field, text);
            return std::nullopt;
        }
        return single(*v);
    }

    void writeSolute(Solute s, Unit u, std::string text) {
        if (failed() || p_.text(s, u) == text)
            return;
        p_.text(s, u) = std::move(text);
        soluteChanged(s, u);
    }

    void writeTds(std::string text) {
        if (failed() || p_.tds == text)
            return;
        p_.tds = std::move(text);
        if (!p_.individualSolutes && !p_.tds.empty())
            splitTdsAsNaCl();
    }

    void writeCationSum(std::string text) { writeSum(p_.cationSum, std::move(text)); }
    void writeAnionSum(std::string text) { writeSum(p_.anionSum, std::move(text)); }

    void writeBalance(std::string text) {
        if (failed() || p_.balance == text)
            return;
        p_.balance = std::move(text);
        balanceChanged();
    }

    // Sums from the meq/L texts ("0.0"), then the TDS from the mg/L texts.
    void recomputeSumsAndTds(Pattern tdsPattern) {
        recomputeSums();
        recomputeTds(tdsPattern);
    }

    void recomputeSums() {
        std::array<float, kChargedCount> meq{};
        for (std::size_t i = 0; i < kChargedCount; ++i) {
            const auto s = static_cast<Solute>(i);
            const auto v =
                readOther(p_.text(s, Unit::MeqPerLitre), soluteFieldName(s, Unit::MeqPerLitre));
            if (!v)
                return;
            meq[i] = single(*v);
        }
        writeCationSum(fmt::zeroOne(cationSum(meq)));
        writeAnionSum(fmt::zeroOne(anionSum(meq)));
    }

    void recomputeTds(Pattern tdsPattern) {
        Concentrations mg{};
        for (std::size_t i = 0; i < kSoluteCount; ++i) {
            const auto s = static_cast<Solute>(i);
            const auto v =
                readOther(p_.text(s, Unit::MgPerLitre), soluteFieldName(s, Unit::MgPerLitre));
            if (!v)
                return;
            mg[i] = single(*v);
        }
        writeTds(tdsPattern(tdsOf(mg)));
    }

private:
    // A field read for the sums or the TDS.
    std::optional<double> readOther(const std::string &text, const std::string &field) {
        if (!onlyOwnFieldStops)
            return read(text, field);
        const auto v = parseNumber(text);
        if (!v) {
            if (!blocked)
                blocked = analysis_fields::notConverted(field, text);
            return std::nullopt;
        }
        return single(*v);
    }

    void writeSum(std::string &sum, std::string text) {
        if (failed() || sum == text)
            return;
        sum = std::move(text);
        // Either sum changed: the balance follows from the two texts.
        const auto c = read(p_.cationSum, kCationSumFieldName);
        const auto a = read(p_.anionSum, kAnionSumFieldName);
        if (!c || !a)
            return;
        writeBalance(fmt::zeroOne(haldren::balance(single(*c), single(*a))));
    }

    void balanceChanged() {
        // Zero guard: a sum that reads exactly 0 is replaced by a tiny non-zero text.
        if (const auto c = read(p_.cationSum, kCationSumFieldName); c && *c == 0)
            writeCationSum(std::string(kZeroSumGuardText));
        if (const auto a = read(p_.anionSum, kAnionSumFieldName); a && *a == 0)
            writeAnionSum(std::string(kZeroSumGuardText));
        const auto b = read(p_.balance, kBalanceFieldName);
        if (!b)
            return;
        if (std::fabs(*b) < kBalanceWarningLimit) {
            p_.memo = kNoMessageText;
            p_.memoVisible = false;
        } else if (p_.individualSolutes) {
            p_.memo = kBalanceWarningText;
            p_.memoVisible = true;
        }
        // An imbalance in TDS-only mode leaves the message as it was.
    }

    void soluteChanged(Solute s, Unit u) {
        // In TDS-only mode the solute fields lie hidden under the split panel and keep their
        // texts for the return to individual solutes. An mg/L text (what a project file
        // carries) still brings its two sister fields along, so the three columns stay one
        // analysis when individual solutes are switched on again.
        if (!p_.individualSolutes) {
            if (!isUncharged(s) && u == Unit::MgPerLitre && !p_.text(s, u).empty())
                convertToSisters(s, u);
            return;
        }
        // The field's own text must convert, whatever else does not.
        if (!p_.text(s, u).empty() && !read(p_.text(s, u), soluteFieldName(s, u)))
            return;
        if (isUncharged(s)) {
            traceChanged(s);
            return;
        }
        if (u != p_.entryUnit) {
            recomputeSumsAndTds(tdsPatternAfter(u));
            return;
        }
        const std::string &typed = p_.text(s, u);
        if (typed.empty()) {
            writeSolute(s, u, std::string(kEmptySoluteText));
            return;
        }
        if (!convertToSisters(s, u))
            return;
        recomputeSumsAndTds(tdsPatternAfter(u));
    }

    // The two sister fields of a charged solute's field, as absolute values ".00".
    bool convertToSisters(Solute s, Unit u) {
        const auto v = read(p_.text(s, u), soluteFieldName(s, u));
        if (!v)
            return false;
        const EntryTriple triple = convertEntry(s, u, *v);
        for (const Unit sister : kUnits)
            if (sister != u)
                writeSolute(s, sister, fmt::dotTwo(std::fabs(valueIn(triple, sister))));
        return !failed();
    }

    void traceChanged(Solute s) {
        std::string &t = p_.text(s, Unit::MgPerLitre);
        if (t.empty()) {
            t = kEmptySoluteText; // reset without a further update
            return;
        }
        recomputeTds(fmt::zeroTwo);
    }

    // The TDS taken as sodium chloride, shown in the panel. Each step reads back the text the
    // step before wrote, so the panel's values are its displayed values.
    void splitTdsAsNaCl() {
        const SoluteInfo &na = info(Solute::Na);
        const SoluteInfo &cl = info(Solute::Cl);
        const auto tds = read(p_.tds, kTdsFieldName);
        if (!tds)
            return;
        p_.panelNa[at(Unit::MgPerLitre)] = fmt::zeroTwo(single(*tds * kNaFractionOfNaCl));
        const auto naMg =
            read(p_.panelNa[at(Unit::MgPerLitre)], panelFieldName("Na", Unit::MgPerLitre));
        if (!naMg)
            return;
        p_.panelNa[at(Unit::PpmAsCaCO3)] = fmt::zeroTwo(single(*naMg * na.caco3Factor));
        p_.panelNa[at(Unit::MeqPerLitre)] = fmt::zeroTwo(single(*naMg / na.molarMass));
        p_.panelCl[at(Unit::MgPerLitre)] = fmt::zeroTwo(single(*tds - *naMg));
        const auto clMg =
            read(p_.panelCl[at(Unit::MgPerLitre)], panelFieldName("Cl", Unit::MgPerLitre));
        if (!clMg)
            return;
        p_.panelCl[at(Unit::PpmAsCaCO3)] = fmt::zeroTwo(single(*clMg * cl.caco3Factor));
        p_.panelCl[at(Unit::MeqPerLitre)] = fmt::zeroTwo(single(*clMg / cl.molarMass));
        // The sums take the panel's meq/L texts as they are.
        writeCationSum(p_.panelNa[at(Unit::MeqPerLitre)]);
        writeAnionSum(p_.panelCl[at(Unit::MeqPerLitre)]);
    }

    AnalysisPageTexts &p_;
};

// Runs `rule` on a copy of the page and keeps the copy only when no text failed to convert.
// On failure the page keeps its texts except for the user's own input, which `keepInput`
// puts back (the text typed, the box clicked): the window shows what the user did.
template <class Rule, class KeepInput>
Reaction runOnCopy(AnalysisPageTexts &page, Rule rule, KeepInput keepInput) {
    AnalysisPageTexts work = page;
    Cascade cascade(work);
    Reaction outcome;
    rule(cascade, work, outcome);
    if (cascade.error) {
        keepInput(page);
        return Reaction(*cascade.error);
    }
    page = std::move(work);
    if (cascade.blocked) {
        outcome.message = cascade.blocked->message();
        outcome.messageShown = Shown::StatusBar;
    }
    return outcome;
}

template <class Rule> Reaction runOnCopy(AnalysisPageTexts &page, Rule rule) {
    return runOnCopy(page, rule, [](AnalysisPageTexts &) {});
}

// The leaving rule shared by temperature and pH: empty -> default; outside the field's range
// -> message and default.
Reaction leaveWithLimits(AnalysisPageTexts &page, std::string AnalysisPageTexts::*field,
                         std::string_view fieldName, const FieldRule &rule,
                         std::string_view defaultText, std::string_view limitMessage) {
    Reaction outcome;
    std::string &text = page.*field;
    if (text.empty()) {
        text = defaultText;
        return outcome;
    }
    const auto v = parseNumber(text);
    if (!v)
        return Reaction(analysis_fields::notConverted(fieldName, text));
    if (!rule.range.contains(single(*v))) {
        outcome.message = std::string(limitMessage);
        text = defaultText;
    }
    return outcome;
}

} // namespace

AnalysisPageTexts::AnalysisPageTexts() {
    for (UnitTexts &row : solute)
        row = {"0.00", "0.00", "0.00"};
    // Na and Cl hold the NaCl split of the starting TDS, converted like typed values, so the
    // page's sums and TDS match what individual solutes show when first switched on.
    text(Solute::Na, Unit::MgPerLitre) = "786.47";
    text(Solute::Na, Unit::PpmAsCaCO3) = "1714.50";
    text(Solute::Na, Unit::MeqPerLitre) = "34.19";
    text(Solute::Cl, Unit::MgPerLitre) = "1213.53";
    text(Solute::Cl, Unit::PpmAsCaCO3) = "1711.08";
    text(Solute::Cl, Unit::MeqPerLitre) = "34.23";
    for (const Solute s : {Solute::B, Solute::SiO2}) {
        text(s, Unit::PpmAsCaCO3) = kNotApplicableText;
        text(s, Unit::MeqPerLitre) = kNotApplicableText;
    }
}

std::string soluteFieldName(Solute s, ConcentrationUnit u) {
    std::string name;
    for (const char c : info(s).label)
        if (c != ':')
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + std::to_string(at(u) + 1) + "_edt";
}

bool isSoluteFieldEditable(const AnalysisPageTexts &page, Solute s, ConcentrationUnit u) {
    if (!page.individualSolutes || s == Solute::CO3)
        return false;
    if (isUncharged(s))
        return u == Unit::MgPerLitre && page.entryUnit == Unit::MgPerLitre;
    return u == page.entryUnit;
}

bool isTdsEditable(const AnalysisPageTexts &page) {
    return !page.individualSolutes;
}

Reaction enterIndividualSolutes(AnalysisPageTexts &page) {
    if (page.individualSolutes)
        return {};
    return runOnCopy(
        page,
        [](Cascade &c, AnalysisPageTexts &p, Reaction &) {
            p.individualSolutes = true;
            p.entryUnit = Unit::MgPerLitre;
            c.recomputeSumsAndTds(fmt::whole);
        },
        [](AnalysisPageTexts &p) {
            p.individualSolutes = true;
            p.entryUnit = Unit::MgPerLitre;
        });
}

Reaction enterTdsOnly(AnalysisPageTexts &page) {
    if (!page.individualSolutes)
        return {};
    return runOnCopy(
        page,
        [](Cascade &c, AnalysisPageTexts &p, Reaction &out) {
            p.individualSolutes = false;
            const auto na =
                c.read(p.panelNa[at(Unit::MgPerLitre)], panelFieldName("Na", Unit::MgPerLitre));
            const auto cl =
                c.read(p.panelCl[at(Unit::MgPerLitre)], panelFieldName("Cl", Unit::MgPerLitre));
            if (!na || !cl)
                return;
            c.writeTds(fmt::zeroOne(single(*na + *cl)));
            const auto naMeq =
                c.read(p.panelNa[at(Unit::MeqPerLitre)], panelFieldName("Na", Unit::MeqPerLitre));
            const auto clMeq =
                c.read(p.panelCl[at(Unit::MeqPerLitre)], panelFieldName("Cl", Unit::MeqPerLitre));
            if (!naMeq || !clMeq)
                return;
            c.writeCationSum(fmt::zeroOne(*naMeq));
            c.writeAnionSum(fmt::zeroOne(*clMeq));
            const auto cation = c.read(p.cationSum, kCationSumFieldName);
            const auto anion = c.read(p.anionSum, kAnionSumFieldName);
            if (!cation || !anion)
                return;
            c.writeBalance(fmt::fixed(balance(single(*cation), single(*anion)), 15, 1));
            out.clearRunMessages = true;
        },
        [](AnalysisPageTexts &p) { p.individualSolutes = false; });
}

void setEntryUnit(AnalysisPageTexts &page, ConcentrationUnit unit) {
    page.entryUnit = unit;
}

Reaction changeSoluteField(AnalysisPageTexts &page, Solute s, ConcentrationUnit u,
                           std::string_view text) {
    if (isUncharged(s))
        return u == Unit::MgPerLitre ? changeBoronOrSilica(page, s, text) : Reaction{};
    return runOnCopy(
        page,
        [&](Cascade &c, AnalysisPageTexts &, Reaction &) {
            c.onlyOwnFieldStops = true;
            c.writeSolute(s, u, std::string(text));
        },
        [&](AnalysisPageTexts &p) { p.text(s, u) = text; });
}

Reaction changeBoronOrSilica(AnalysisPageTexts &page, Solute s, std::string_view text) {
    if (!isUncharged(s))
        return changeSoluteField(page, s, Unit::MgPerLitre, text);
    return runOnCopy(
        page,
        [&](Cascade &c, AnalysisPageTexts &, Reaction &) {
            c.onlyOwnFieldStops = true;
            c.writeSolute(s, Unit::MgPerLitre, std::string(text));
        },
        [&](AnalysisPageTexts &p) { p.text(s, Unit::MgPerLitre) = text; });
}

Reaction leaveSilica(AnalysisPageTexts &page) {
    std::string &t = page.text(Solute::SiO2, Unit::MgPerLitre);
    if (t.empty())
        t = kEmptySoluteText;
    return {};
}

Reaction changeTds(AnalysisPageTexts &page, std::string_view text) {
    return runOnCopy(
        page, [&](Cascade &c, AnalysisPageTexts &, Reaction &) { c.writeTds(std::string(text)); },
        [&](AnalysisPageTexts &p) { p.tds = text; });
}

Reaction leaveTds(AnalysisPageTexts &page) {
    if (!page.tds.empty())
        return {};
    return changeTds(page, kDefaultTdsText);
}

void keepSavedTds(AnalysisPageTexts &page, const std::string &savedTds) {
    if (!page.individualSolutes || savedTds == page.tds)
        return;
    Concentrations mg{};
    for (std::size_t i = 0; i < kSoluteCount; ++i) {
        const auto v = parseNumber(page.text(static_cast<Solute>(i), Unit::MgPerLitre));
        if (!v)
            return;
        mg[i] = single(*v);
    }
    const float sum = tdsOf(mg);
    for (const Pattern form : {tdsPatternAfter(Unit::MgPerLitre),
                               tdsPatternAfter(Unit::MeqPerLitre), Pattern(fmt::zeroTwo)})
        if (form(sum) == savedTds) {
            page.tds = savedTds;
            return;
        }
}

Reaction autoBalance(AnalysisPageTexts &page) {
    if (!page.individualSolutes)
        return {};
    return runOnCopy(page, [](Cascade &c, AnalysisPageTexts &p, Reaction &) {
        const auto b = c.read(p.balance, kBalanceFieldName);
        if (!b || std::fabs(*b) <= kAutoBalanceThreshold)
            return;
        // The missing charge is made up with the counter-ion of table salt: Cl for excess
        // cations, Na for excess anions, |b| meq/L at the ion's rounded mass per equivalent.
        const Solute ion = *b > 0 ? Solute::Cl : Solute::Na;
        const SoluteInfo &si = info(ion);
        const std::string mgName = soluteFieldName(ion, Unit::MgPerLitre);
        const auto mg = c.read(p.text(ion, Unit::MgPerLitre), mgName);
        if (!mg)
            return;
        const double added = std::fabs(*b) * si.ionicMolarMass / std::abs(si.charge);
        c.writeSolute(ion, Unit::MgPerLitre, fmt::zeroTwo(single(*mg + added)));
        const auto newMg = c.read(p.text(ion, Unit::MgPerLitre), mgName);
        if (!newMg)
            return;
        c.writeSolute(ion, Unit::PpmAsCaCO3, fmt::zeroTwo(single(*newMg * si.caco3Factor)));
        c.writeSolute(ion, Unit::MeqPerLitre, fmt::zeroTwo(single(*newMg / si.molarMass)));
        c.recomputeSumsAndTds(fmt::zeroOne);
    });
}

Reaction changeTemperature(AnalysisPageTexts &page, std::string_view text) {
    Reaction outcome;
    if (page.temperature != text) {
        page.temperature = text;
        outcome.copyTemperature = true;
    }
    return outcome;
}

Reaction leaveTemperature(AnalysisPageTexts &page, LeaveBy how) {
    const std::string before = page.temperature;
    Reaction outcome = leaveWithLimits(page, &AnalysisPageTexts::temperature, kTemperatureFieldName,
                                       analysis_fields::kTemperature, kDefaultTemperatureText,
                                       kTemperatureLimitMessage);
    outcome.copyTemperature = outcome.ok() && (page.temperature != before || how == LeaveBy::Enter);
    return outcome;
}

Reaction leavePh(AnalysisPageTexts &page) {
    return leaveWithLimits(page, &AnalysisPageTexts::ph, kPhFieldName, analysis_fields::kPh,
                           kDefaultPhText, kPhLimitMessage);
}

} // namespace haldren
