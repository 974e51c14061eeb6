#pragma once

#include "../support/source_paths.hpp"
#include "design/design_page.hpp"
#include "engine/calculation.hpp"

#include <string>

namespace haldren::testing {

/// A brackish well water of about 1,500 mg/L (balanced, pH 7.6).
inline EngineFeed brackishFeed() {
    EngineFeed f;
    auto &c = f.conc;
    c[index(Solute::Na)] = 350;
    c[index(Solute::Ca)] = 80;
    c[index(Solute::Mg)] = 25;
    c[index(Solute::K)] = 10;
    c[index(Solute::Sr)] = 1;
    c[index(Solute::Cl)] = 520;
    c[index(Solute::HCO3)] = 220;
    c[index(Solute::NO3)] = 10;
    c[index(Solute::SO4)] = 220;
    c[index(Solute::F)] = 0.5f;
    c[index(Solute::B)] = 0.3f;
    c[index(Solute::SiO2)] = 18;
    f.tds = tdsOf(c);
    f.rawPh = 7.6f;
    return f;
}

/// Pass 1: a 2:1 array of six-element EM-115 vessels, 75 % recovery, in gpm and psi.
inline DesignPageTexts brackishDesign() {
    DesignPageTexts d;
    PassTexts &p = d.passes[0];
    p.stageCount = "2";
    p.stages[0].vessels = "2";
    p.stages[0].elementsPerVessel = "6";
    p.stages[0].elementTotal = "12";
    p.stages[1].vessels = "1";
    p.stages[1].elementsPerVessel = "6";
    p.stages[1].elementTotal = "6";
    p.elementTotal = "18";
    p.feedFlow = "60";
    p.recovery = "75";
    p.permeateFlow = "45";
    return d;
}

/// Makes pass 1 one stage of `vessels` x `elements` with the given flow texts.
inline void oneStage(DesignPageTexts &d, int vessels, int elements, const char *feed,
                     const char *recovery, const char *permeate) {
    PassTexts &p = d.passes[0];
    p.stageCount = "1";
    p.stages[0].vessels = std::to_string(vessels);
    p.stages[0].elementsPerVessel = std::to_string(elements);
    p.stages[0].elementTotal = std::to_string(vessels * elements);
    p.elementTotal = p.stages[0].elementTotal;
    p.feedFlow = feed;
    p.recovery = recovery;
    p.permeateFlow = permeate;
}

} // namespace haldren::testing
