// velmo's own help texts and the documents made from the parser: the man pages and the shell
// completions come from the same descriptions that --help prints, so they cannot drift apart.
#include "cli/help_texts.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/shell/command_line.h"
#include "cli/command.h"

namespace velmo {
// Prints documents made by walking the command parser. build_app() runs the registered setups and
// must come first, for generate_document() can describe only the commands already added. The man
// page writes each command as it meets it, depth first, while the bash and zsh scripts first
// collect a map from command path to the words that may follow. The page for velmow takes its
// options from a table of switches and not from the parser.
const char* core_version();
}

namespace velmo::cli {
namespace {

// Serves both as the footer of --help and as the NOTES section of the man page, so it stays plain
// text; write_man() escapes it for roff.
const char* const kFooter =
    "Exit codes: 0 done; 1 the command failed (what went wrong is said once on stderr);\n"
    "2 the command line is wrong (unknown option, missing argument, value out of range).\n"
    "\n"
    "Programs read --json answers: chart --json and --jsonl, db --json, session show --json,\n"
    "files --json. Their shapes are described by the JSON Schema installed as\n"
    "share/velmo/schema/velmo.schema.json, and in `velmo chart --help`.\n"
    "\n"
    "Example: chart every place of the atlas for one instant and count the Ascendant's signs\n"
    "  velmo db --json location list |\n"
    "    jq -c '.[] | {birth_date: {year: 2000, month: 1, day: 1},\n"
    "                  birth_time: {hour: 12, minute: 0}, zone_hours: 0,\n"
    "                  latitude, longitude, flags: 32}' |\n"
    "    velmo chart --jsonl |\n"
    "    jq -s 'map(select(.error == null) | .bodies[0].sign_name)\n"
    "           | group_by(.) | map({sign: .[0], places: length})'";

// Every command path ("velmo", "velmo files") with the words that may follow it.
void collect_words(const CLI::App& app, const std::string& path,
                   std::map<std::string, std::vector<std::string>>& words) {
  // Insertions into a std::map leave references valid, so mine can still be filled after the
  // recursion adds entries.
  std::vector<std::string>& mine = words[path];
  // The filter makes CLI11 return all subcommands; without it the call gives only those seen on
  // the parsed command line.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_name().empty()) continue;
    mine.push_back(sub->get_name());
    collect_words(*sub, path + " " + sub->get_name(), words);
  }
  for (const CLI::Option* opt : app.get_options()) {
    if (opt->get_group().empty()) continue;  // hidden
    for (const std::string& l : opt->get_lnames()) mine.push_back("--" + l);
    for (const std::string& s : opt->get_snames()) mine.push_back("-" + s);
  }
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

void write_bash(const CLI::App& app) {
  std::map<std::string, std::vector<std::string>> words;
  collect_words(app, "velmo", words);
  std::printf("# bash completion for velmo, generated from its help texts\n");
  std::printf("_velmo() {\n  local -A words=(\n");
  for (const auto& [path, list] : words)
    std::printf("    [\"%s\"]=\"%s\"\n", path.c_str(), joined(list).c_str());
  // The script extends path only by words that form a known key. For velmo view --plain it goes
  // from velmo to velmo view, and --plain leaves it there. The word under the cursor is matched
  // but not walked; when nothing matches, file names are offered.
  std::printf(
      "  )\n"
      "  local path=velmo i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    [[ -n \"${words[\"$path ${COMP_WORDS[i]}\"]+x}\" ]] && path=\"$path ${COMP_WORDS[i]}\"\n"
      "  done\n"
      "  local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
      "  COMPREPLY=($(compgen -W \"${words[$path]}\" -- \"$cur\"))\n"
      "  [[ ${#COMPREPLY[@]} -eq 0 ]] && COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  return 0\n"
      "}\n"
      "complete -o filenames -F _velmo velmo\n");
}

void write_zsh(const CLI::App& app) {
  std::map<std::string, std::vector<std::string>> words;
  collect_words(app, "velmo", words);
  std::printf("#compdef velmo\n# zsh completion for velmo, generated from its help texts\n");
  std::printf("_velmo() {\n  local -A next_words\n  next_words=(\n");
  for (const auto& [path, list] : words)
    std::printf("    '%s' '%s'\n", path.c_str(), joined(list).c_str());
  // The words array of zsh counts from 1 and words[1] is velmo, so the walk starts at 2, where
  // bash starts at 1. The = in ${=...} splits the string, which zsh does not do by itself. File
  // names are offered along with the words.
  std::printf(
      "  )\n"
      "  local path=velmo i\n"
      "  for ((i = 2; i < CURRENT; i++)); do\n"
      "    (( ${+next_words[$path ${words[i]}]} )) && path=\"$path ${words[i]}\"\n"
      "  done\n"
      "  local -a next; next=(${=next_words[$path]})\n"
      "  compadd -a next\n"
      "  _files\n"
      "}\n"
      "_velmo \"$@\"\n");
}

// Text for roff: a leading dot or quote would be read as a request, a backslash as an escape.
std::string roff(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    // The \& prints nothing but keeps the mark off the start of the line: .OUT becomes \&.OUT.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    // Done per character, so an added escape is not escaped again. A hyphen becomes \- so that
    // options print with the minus that can be copied into a shell.
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    line_start = c == '\n';
  }
  return out;
}

void write_man_commands(const CLI::App& app, const std::string& path) {
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_name().empty()) continue;
    const std::string name = path + " " + sub->get_name();
    std::printf(".SS \"%s\"\n%s\n", roff(name).c_str(), roff(sub->get_description()).c_str());
    for (const CLI::Option* opt : sub->get_options()) {
      // Hidden options have no group. Help is left out here since the DESCRIPTION section mentions
      // it once for all commands.
      if (opt->get_group().empty() || opt->get_name() == "--help,-h" ||
          opt->get_lnames() == std::vector<std::string>{"help"})
        continue;
      // The arguments ask for all spellings, such as -o and --out; a positional shows its plain
      // name.
      std::printf(".TP\n.B %s\n%s\n", roff(opt->get_name(false, true)).c_str(),
                  roff(opt->get_description()).c_str());
    }
    if (!sub->get_footer().empty())
      std::printf(".PP\n.nf\n%s\n.fi\n", roff(sub->get_footer()).c_str());
    write_man_commands(*sub, name);
  }
}

void write_man(const CLI::App& app) {
  std::printf(".TH VELMO 1 \"\" \"velmo %s\" \"User Commands\"\n", core_version());
  std::printf(".SH NAME\nvelmo \\- %s\n", roff(app.get_description()).c_str());
  std::printf(".SH SYNOPSIS\n.B velmo\n.I command\n[\\fIoptions\\fR]\n");
  std::printf(
      ".SH DESCRIPTION\nEach command has its own \\fB\\-\\-help\\fR; "
      "\\fBvelmo\\fR alone lists them.\n");
  std::printf(".SH COMMANDS\n");
  write_man_commands(app, "velmo");
  std::printf(".SH NOTES\n.nf\n%s\n.fi\n", roff(kFooter).c_str());
  std::printf(".SH SEE ALSO\n.BR velmow (1)\n");
}

void write_man_velmow() {
  std::printf(".TH VELMOW 1 \"\" \"velmo %s\" \"User Commands\"\n", core_version());
  std::printf(".SH NAME\nvelmow \\- the VELMO astrology workbench, desktop program\n");
  std::printf(".SH SYNOPSIS\n.B velmow\n[\\fIswitch\\fR \\fIFILE\\fR]\n");
  std::printf(
      ".SH DESCRIPTION\nThe main window with the chart file lists of the user's "
      "folder. A slash works as well as the hyphen of a switch.\n.SH OPTIONS\n");
  for (const shell::CommandSwitch& s : shell::kCommandSwitches)
    std::printf(".TP\n.B %s\n%s\n", roff(s.form).c_str(), roff(s.description).c_str());
  std::printf(
      ".SH FILES\n.TP\n.I ~/.config/velmo/VELMOW.INI\nthe settings ($VELMO_INI when set)\n");
  std::printf(".SH SEE ALSO\n.BR velmo (1)\n");
}

}  // namespace

void build_app(CLI::App& app) {
  app.name("velmo");
  app.set_version_flag("--version", std::string("velmo ") + core_version());
  app.require_subcommand(0, 1);
  // Setups of different source files register in an order the language does not fix, so none may
  // rely on another having run.
  for (auto& setup : command_registry()) setup(app);
  app.footer(kFooter);  // after the commands, which would otherwise inherit it
}

// An unknown kind prints nothing and gives kExitUsage.
int generate_document(CLI::App& app, const std::string& kind) {
  if (kind == "man")
    write_man(app);
  else if (kind == "man-velmow")
    write_man_velmow();
  else if (kind == "bash")
    write_bash(app);
  else if (kind == "zsh")
    write_zsh(app);
  else
    return kExitUsage;
  // Printed text may still be in the buffer, so a full disk may show only at this flush.
  return std::fflush(stdout) == 0 ? 0 : kExitFailed;
}

}  // namespace velmo::cli
