// mexrun: calls one plug-in from the shell through the embedded host.
//
//   mexrun [--plugins DIR] [--nargout K] [--shape] NAME [ARG ...]
//   mexrun [--plugins DIR] --list
//   mexrun --help | --version
//
// Each ARG is a number (3, -0.5, 1e-3, .5, 5., +2, 1E3, nan, inf, +inf, -inf), a matrix literal
// ([1 2; 3 4], [1, 2], []), zeros(M,N), a string in single quotes ('soft', '' for the empty
// string, '' inside for one quote), or @FILE (whitespace-separated numbers, one matrix row per
// line). The first output is printed row by row with 17 significant digits, so that it
// reads back exactly. Exit status: 0 on success, 1 when the plug-in reports an error (its
// message goes to standard error), 2 for a usage error (the message names the argument by its
// position among the ARGs and its text, then the usage follows) or a plug-in that cannot be
// found or loaded (the message names the folder searched and what it holds).

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "host/embedded/embedded_host.h"

#ifndef CASCADE_VERSION
#define CASCADE_VERSION "unknown"
#endif

namespace {

#if defined(__i386__)
constexpr const char* kExtension = ".mexglx";
constexpr const char* kPluginFolder = "mex32";
#else
constexpr const char* kExtension = ".mexa64";
constexpr const char* kPluginFolder = "mex";
#endif

// A mistake in the command line: main prints it, then the usage, and exits with status 2.
struct UsageError {
    std::string message;
};

// What is wrong with one ARG; the loop over the ARGs adds its position and text.
struct ArgumentError {
    std::string detail;
};

const char kUsage[] =
    "usage: mexrun [--plugins DIR] [--nargout K] [--shape] NAME [ARG ...]\n"
    "       mexrun [--plugins DIR] --list\n"
    "       mexrun --help | --version";

const char kNumberForms[] = "decimal, nan, inf or -inf";

// The argument as a message quotes it: long ones cut short.
std::string quoted(const std::string& text) {
    constexpr size_t kLongest = 60;
    if (text.size() <= kLongest) return "'" + text + "'";
    return "'" + text.substr(0, kLongest - 3) + "...'";
}

std::string count_of(size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// An optional sign, then digits with an optional fraction or a fraction alone, then an
// optional exponent: 3, -0.5, 1e-3, .5, 5., +2, 1E3. strtod takes more (hexadecimal,
// "infinity", "nan(...)"), so the text is checked before it gets there.
bool is_decimal(const std::string& t) {
    auto digit = [&](size_t k) { return k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); };
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    for (; digit(i); ++i) ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; digit(i); ++i) ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == t.size();
}

enum class Number { ok, malformed, out_of_range };

Number read_number(const std::string& text, double* value) {
    std::string t = text;
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "nan") { *value = std::nan(""); return Number::ok; }
    if (t == "inf" || t == "+inf") { *value = HUGE_VAL; return Number::ok; }
    if (t == "-inf") { *value = -HUGE_VAL; return Number::ok; }
    if (!is_decimal(text)) return Number::malformed;
    const double v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v)) return Number::out_of_range;  // underflow rounds to zero, as it should
    *value = v;
    return Number::ok;
}

// One number among others (in a matrix literal or a file).
double element(const std::string& item, const std::string& where) {
    double v = 0.0;
    switch (read_number(item, &v)) {
        case Number::ok: return v;
        case Number::out_of_range: throw ArgumentError{where + "'" + item + "' is out of range"};
        case Number::malformed: break;
    }
    throw ArgumentError{where + "'" + item + "' is not a number (" + kNumberForms + ")"};
}

std::vector<std::string> split_elements(const std::string& row_text) {
    std::vector<std::string> items;
    std::string current;
    for (char c : row_text) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            if (!current.empty()) items.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) items.push_back(current);
    return items;
}

// Rows of numbers, all of one length, into a column-major value. A message calls a row by the
// word `row` ("row" or "line") and its number in `numbers`.
embedded::Value from_rows(const std::vector<std::vector<double>>& rows, const std::vector<size_t>& numbers,
                          const char* row) {
    if (rows.empty()) return embedded::zeros(0, 0);
    const size_t cols = rows[0].size();
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].size() != cols)
            throw ArgumentError{std::string(row) + " " + std::to_string(numbers[r]) + " has " +
                                count_of(rows[r].size(), "number") + ", " + row + " " +
                                std::to_string(numbers[0]) + " has " + std::to_string(cols)};
    std::vector<double> data(rows.size() * cols);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < cols; ++c) data[r + c * rows.size()] = rows[r][c];
    return embedded::matrix(static_cast<long long>(rows.size()), static_cast<long long>(cols), std::move(data));
}

// Brackets: none, or one '[' opening the argument and one ']' closing it.
void check_brackets(const std::string& text) {
    const auto opens = std::count(text.begin(), text.end(), '[');
    const auto closes = std::count(text.begin(), text.end(), ']');
    if (opens > closes) throw ArgumentError{"unbalanced '['"};
    if (closes > opens) throw ArgumentError{"unbalanced ']'"};
    if (opens > 1) throw ArgumentError{"one pair of brackets at most, nothing nested"};
    if (opens == 1 && (text.front() != '[' || text.back() != ']'))
        throw ArgumentError{"'[' must open the argument and ']' close it"};
}

embedded::Value parse_literal(const std::string& text) {
    const std::string body = text.substr(1, text.size() - 2);
    std::vector<std::vector<double>> rows;
    std::vector<size_t> numbers;
    std::stringstream parts(body);
    std::string part;
    while (std::getline(parts, part, ';')) {
        std::vector<double> values;
        for (const std::string& item : split_elements(part)) values.push_back(element(item, ""));
        rows.push_back(values);
        numbers.push_back(rows.size());
    }
    if (rows.empty() || (rows.size() == 1 && rows[0].empty())) return embedded::zeros(0, 0);
    return from_rows(rows, numbers, "row");
}

long long parse_size(const std::string& text) {
    bool digits = !text.empty() && text.size() <= 10;
    for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) throw ArgumentError{"M and N must be counts (at most 10 digits), not '" + text + "'"};
    return std::stoll(text);
}

embedded::Value parse_zeros(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.back() != ')') throw ArgumentError{"expected zeros(M,N)"};
    const long long m = parse_size(text.substr(6, comma - 6));
    const long long n = parse_size(text.substr(comma + 1, text.size() - comma - 2));
    const auto most = static_cast<unsigned long long>(std::vector<double>().max_size());
    if (m != 0 && static_cast<unsigned long long>(n) > most / static_cast<unsigned long long>(m))
        throw ArgumentError{"too large"};
    return embedded::zeros(m, n);
}

embedded::Value parse_file(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        const int error = errno;
        throw ArgumentError{"cannot read " + path + ": " + std::strerror(error)};
    }
    if (S_ISDIR(st.st_mode)) throw ArgumentError{"cannot read " + path + ": it is a folder"};
    std::ifstream in(path);
    if (!in) throw ArgumentError{"cannot read " + path};
    std::vector<std::vector<double>> rows;
    std::vector<size_t> numbers;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        std::vector<double> values;
        std::istringstream items(line);
        std::string item;
        while (items >> item) values.push_back(element(item, "line " + std::to_string(number) + ": "));
        if (values.empty()) continue;
        rows.push_back(values);
        numbers.push_back(number);
    }
    if (in.bad()) throw ArgumentError{"cannot read " + path};
    return from_rows(rows, numbers, "line");
}

// 'text': a char row of the characters between the quotes, each '' among them one quote.
embedded::Value parse_string(const std::string& text) {
    if (text.size() < 2 || text.back() != '\'') throw ArgumentError{"unbalanced quote: a string is 'text'"};
    std::string characters;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\'') {
            if (i + 2 >= text.size() || text[i + 1] != '\'')
                throw ArgumentError{"a quote inside a string is written ''"};
            ++i;
        }
        characters += text[i];
    }
    return embedded::text(characters);
}

bool is_option(const std::string& text) {
    return text == "--plugins" || text == "--nargout" || text == "--shape" || text == "--list" ||
           text == "--help" || text == "-h" || text == "--version";
}

embedded::Value parse_argument(const std::string& text) {
    if (text.empty()) throw ArgumentError{"empty"};
    if (text.front() == '@') {
        if (text.size() == 1) throw ArgumentError{"'@' needs a file name"};
        return parse_file(text.substr(1));
    }
    if (text.front() == '\'') return parse_string(text);
    check_brackets(text);
    if (text.front() == '[') return parse_literal(text);
    if (text.rfind("zeros(", 0) == 0) return parse_zeros(text);
    double v = 0.0;
    switch (read_number(text, &v)) {
        case Number::ok: return embedded::scalar(v);
        case Number::out_of_range: throw ArgumentError{"out of range"};
        case Number::malformed: break;
    }
    if (is_option(text)) throw ArgumentError{"options go before the plug-in name"};
    throw ArgumentError{std::string("not a number (") + kNumberForms + "), a matrix, zeros(M,N), 'string' or @FILE"};
}

std::string format_number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

void print_value(const embedded::Value& v, bool with_shape) {
    if (with_shape) std::printf("%lld %lld\n", v.rows, v.cols);
    for (long long r = 0; r < v.rows; ++r) {
        std::string line;
        for (long long c = 0; c < v.cols; ++c) {
            if (c > 0) line += ' ';
            line += format_number(v.re[static_cast<size_t>(r + c * v.rows)]);
        }
        std::printf("%s\n", line.c_str());
    }
}

// The mex folder beside the folder that holds this program, or, once installed, the
// plug-in folder of the installation.
std::string default_plugin_dir() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return kPluginFolder;
    self[length] = '\0';
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));  // the program's folder
    const std::string prefix = dir.substr(0, dir.rfind('/'));
    const std::string beside = prefix + "/" + kPluginFolder;
    const std::string installed = prefix + "/lib/cascade/" + kPluginFolder;
    if (access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0) return installed;
    return beside;
}

bool is_plain_name(const std::string& name) {
    if (name.empty() || name.size() > 63 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The plug-ins in a folder, sorted: NAME for every file NAME.mexa64 with a plain NAME. False,
// with errno set, when the folder cannot be read.
bool plugins_in(const std::string& dir, std::vector<std::string>* names) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return false;
    const size_t suffix = std::strlen(kExtension);
    while (const dirent* entry = readdir(folder)) {
        const std::string file = entry->d_name;
        if (file.size() <= suffix || file.compare(file.size() - suffix, suffix, kExtension) != 0) continue;
        const std::string name = file.substr(0, file.size() - suffix);
        struct stat st;
        if (!is_plain_name(name) || stat((dir + "/" + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names->push_back(name);
    }
    closedir(folder);
    std::sort(names->begin(), names->end());
    return true;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edit distances, letter case ignored, from `typed` to the whole of `name` and to the
// nearest start of it: a name cut short is as close as the whole name typed right.
struct Distance {
    size_t to_start;
    size_t to_whole;
};

Distance distance(const std::string& typed_text, const std::string& name_text) {
    const std::string typed = lower(typed_text), name = lower(name_text);
    // column[j]: the distance from the typed letters so far to the first j letters of name
    std::vector<size_t> column(name.size() + 1);
    for (size_t j = 0; j <= name.size(); ++j) column[j] = j;
    for (size_t i = 1; i <= typed.size(); ++i) {
        size_t diagonal = column[0];
        column[0] = i;
        for (size_t j = 1; j <= name.size(); ++j) {
            const size_t above = column[j];
            const size_t change = diagonal + (typed[i - 1] == name[j - 1] ? 0 : 1);
            column[j] = std::min({above + 1, column[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return {*std::min_element(column.begin(), column.end()), column.back()};
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// What the folder holds, for the message about a plug-in that is not there: every name when
// there are few, else the names nearest to the one asked for.
std::string folder_contents(const std::string& dir, const std::string& wanted) {
    std::vector<std::string> names;
    if (!plugins_in(dir, &names)) {
        const int error = errno;
        return std::string("cannot read the folder: ") + std::strerror(error);
    }
    if (names.empty()) return "the folder holds no plug-ins";
    if (names.size() <= 6) return "the folder holds " + joined(names);
    constexpr size_t kShown = 5;
    size_t best = wanted.size() / 3;  // more edits than a third of the letters: no match
    std::vector<std::pair<Distance, std::string>> near;
    for (const std::string& name : names) {
        const Distance d = distance(wanted, name);
        if (d.to_start > best) continue;
        if (d.to_start < best) near.clear();
        best = d.to_start;
        near.push_back({d, name});
    }
    if (near.empty())
        return "none of its " + std::to_string(names.size()) + " plug-ins is close; --list names them";
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first.to_whole < b.first.to_whole; });
    std::vector<std::string> closest;
    for (size_t k = 0; k < near.size() && k < kShown; ++k) closest.push_back(near[k].second);
    return "closest: " + joined(closest) + (near.size() > kShown ? ", ..." : "");
}

void print_help(const std::string& plugin_dir) {
    std::printf(
        "%s\n"
        "\n"
        "Calls the plug-in DIR/NAME%s through the embedded host with the ARGs as its inputs\n"
        "and prints its first output, one matrix row a line, with 17 significant digits.\n"
        "\n"
        "Options (before NAME):\n"
        "  --plugins DIR  the folder of the plug-ins (default %s)\n"
        "  --nargout K    ask for K outputs, 0 to 64 (default 1)\n"
        "  --shape        print the output's size, \"M N\", on a line before it\n"
        "  --list         name the plug-ins in DIR, one a line, sorted\n"
        "  --help, -h     show this help\n"
        "  --version      show the version\n"
        "\n"
        "Each ARG is one of:\n"
        "  a number      3, -0.5, 1e-3, .5, 5., +2, 1E3, nan, inf, +inf, -inf\n"
        "  a matrix      [1 2 3], [1;2;3], [1 2; 3 4], [1, 2, 3], [] (rows end at ';')\n"
        "  zeros(M,N)    an M x N matrix of zeros\n"
        "  'text'        a string, a 1 x k char row ('' is empty, '' inside is one quote)\n"
        "  @FILE         whitespace-separated numbers from FILE, one matrix row a line\n"
        "\n"
        "Exit status: 0 on success; 1 when the plug-in reports an error (its message goes to\n"
        "standard error); 2 for a usage error or a plug-in that cannot be found or loaded.\n",
        kUsage, kExtension, plugin_dir.c_str());
}

int run(int argc, char** argv) {
    std::string plugin_dir;
    int nargout = 1;
    bool with_shape = false;
    bool list = false;
    int i = 1;
    // The value of an option: the next argument, unless there is none or it is an option.
    auto value_of = [&](const std::string& option) -> std::string {
        if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0)
            throw UsageError{option + " needs a value"};
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugins") {
            plugin_dir = value_of(a);
        } else if (a == "--nargout") {
            const std::string k = value_of(a);
            const bool count = !k.empty() && k.size() <= 10 && std::all_of(k.begin(), k.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            });
            if (!count || std::stoll(k) > 64)
                throw UsageError{"--nargout takes a count from 0 to 64, not " + quoted(k)};
            nargout = static_cast<int>(std::stoll(k));
        } else if (a == "--shape") {
            with_shape = true;
        } else if (a == "--list") {
            list = true;
        } else if (a == "--help" || a == "-h") {
            print_help(plugin_dir.empty() ? default_plugin_dir() : plugin_dir);
            return 0;
        } else if (a == "--version") {
            std::printf("mexrun (cascade) %s\n", CASCADE_VERSION);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            throw UsageError{"unknown option " + quoted(a)};
        } else {
            break;
        }
    }
    if (plugin_dir.empty()) plugin_dir = default_plugin_dir();

    if (list) {
        if (i < argc) throw UsageError{"--list takes no plug-in name, but got " + quoted(argv[i])};
        std::vector<std::string> names;
        if (!plugins_in(plugin_dir, &names)) {
            const int error = errno;
            std::fprintf(stderr, "mexrun: cannot read the folder %s: %s\n", plugin_dir.c_str(),
                         std::strerror(error));
            return 2;
        }
        for (const std::string& name : names) std::printf("%s\n", name.c_str());
        return 0;
    }

    if (i >= argc) throw UsageError{"no plug-in name given"};
    const std::string name = argv[i++];
    if (!is_plain_name(name))
        throw UsageError{quoted(name) +
                         " is not a plug-in name (up to 63 letters, digits and underscores, a letter first)"};

    // A matrix literal left unquoted arrives split at its spaces: join the pieces up to the
    // one that closes it; a piece that opens another literal is not joined.
    std::vector<embedded::Value> inputs;
    for (; i < argc; ++i) {
        std::string text = argv[i];
        if (!text.empty() && text.front() == '[')
            while (text.find(']') == std::string::npos && i + 1 < argc &&
                   std::strchr(argv[i + 1], '[') == nullptr)
                text += std::string(" ") + argv[++i];
        try {
            inputs.push_back(parse_argument(text));
        } catch (const ArgumentError& e) {
            const std::string position = std::to_string(inputs.size() + 1);
            throw UsageError{"argument " + position + " " + quoted(text) + ": " + e.detail};
        }
    }

    const std::string path = plugin_dir + "/" + name + kExtension;
    if (access(path.c_str(), F_OK) != 0) {
        std::fprintf(stderr, "mexrun: no plug-in %s in %s (%s)\n", name.c_str(), plugin_dir.c_str(),
                     folder_contents(plugin_dir, name).c_str());
        return 2;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "mexrun: cannot load %s: %s\n", path.c_str(), dlerror());
        return 2;
    }
    auto entry = reinterpret_cast<embedded::Entry>(dlsym(library, "mexFunction"));
    if (!entry) {
        std::fprintf(stderr, "mexrun: %s has no mexFunction\n", path.c_str());
        return 2;
    }
    const embedded::Result result = embedded::call(entry, nargout, inputs);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return 1;
    }
    if (!result.outputs.empty()) print_value(result.outputs[0], with_shape);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "mexrun: %s\n%s\n", e.message.c_str(), kUsage);
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "mexrun: out of memory\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mexrun: %s\n", e.what());
        return 2;
    }
}
