#pragma once

namespace haldren {

// What `haldren-calc --help` prints around the options, each option's own text being a column
// of its row in the option table.

/// The synopsis and what the program does, up to the options.
inline constexpr const char *kUsageHead =
    R"usage(Usage: haldren-calc [--json] [--data DIR] [--cases KEY=V1,V2,...] [--profiles]
                    [--scaling-chart] [--costs] [--costs-file FILE] [--cost KEY=VALUE]...
                    [--user-elements FILE] PROJECT.hdp...
       haldren-calc --optimise [--json] [OPTIMISER OPTIONS] PROJECT.hdp
       haldren-calc --fit-element KEY=VALUE,... [--user-elements FILE] [--json]

Computes HALDREN RO project files as the "Calculation" button of the program does: each
project is opened (with the scaling calculation of its saved option), the "Design System"
page is shown (which recomputes the scaling columns) and the design is calculated. The
result tables are printed as aligned text, one project after the other.

Options:
)usage";

/// What follows the options: the export names, CSV files and exit statuses.
inline constexpr const char *kUsageTail = R"usage(
With several projects, each FILE must either contain "{name}", which stands for the project
file's name without folder and extension (reports/{name}.pdf), or name a folder (an existing
one, or one ending in "/", which is created), where each report is written as NAME.pdf,
NAME.html or NAME.jpg. With one project these forms work too. Existing files are overwritten
and keep their owner and permissions; another user's file is refused unless the program runs
as the superuser. Files of an earlier export of the same name that an export does not replace
(JPEG pages beyond the report's, the pass-2 CSV tables of a two-pass design) are left as they
are and named on standard error as "... are from an earlier export and are not part of this
one"; the exit status stays. No report is written for a project whose calculation did not end
normally. The reports are drawn by haldren-report, from the package of that name, which
haldren-calc hands such a run to (without it the run stops with exit status 2, naming the
package); it needs no display: without one, it draws on Qt's offscreen platform.

With several projects, --csv DIR must likewise contain "{name}" or name a folder, in which each
project's files go to a sub-folder NAME; with one project DIR itself holds them. A project's
CSV files are written all or none: when one cannot be written, none is, and the exit status is
4 as for a report.

Exit status: 0 when every project computed; 3 when a calculation ended with the abnormal
permeate message; 2 when a file could not be read or holds invalid input, a project file or a
value of the catalogue, limit or user-elements files (the message names the file and line, or
the file and the system's reason); 4 when a report, a CSV file, the --write-best project or the
user-elements file of --fit-element could not be written (the message names the file and the
system's reason: a name too long, a loop of links, a folder that may not be entered, ...) or
standard output could not be written ("cannot write to standard output: REASON"); 5 when
--write-best found no array within every limit at the design point and both corners. Every
name to be written is checked first: an empty one, a device, or two exports to one file is
refused with status 2.
Every project is processed either way; the highest status is returned. A warning ("PROJECT:
warning: FILE, line N: ...", such as a catalogue feed-spacer code without a factor of its own,
computed with the factor 1) goes to standard error and changes no status.
)usage";

} // namespace haldren
