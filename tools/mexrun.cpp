// mexrun: calls one plug-in from the shell through the embedded host.
//
//   mexrun [--plugins DIR] [--nargout K] [--shape] NAME [ARG ...]
//
// Each ARG is a number (3, -0.5, 1e-3, nan, inf, -inf), a matrix literal ([1 2; 3 4], []),
// zeros(M,N), or @FILE (whitespace-separated numbers, one matrix row per line). The first
// output is printed row by row with 17 significant digits, so that it reads back exactly.
// Exit status: 0 on success, 1 when the plug-in reports an error (its message goes to
// standard error), 2 for a usage error or a plug-in that cannot be loaded.

#include <dlfcn.h>
#include <unistd.h>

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

namespace {

#if defined(__i386__)
constexpr const char* kExtension = ".mexglx";
constexpr const char* kPluginFolder = "mex32";
#else
constexpr const char* kExtension = ".mexa64";
constexpr const char* kPluginFolder = "mex";
#endif

struct UsageError {
    std::string message;
};

const char kUsage[] = "usage: mexrun [--plugins DIR] [--nargout K] [--shape] NAME [ARG ...]";

bool parse_number(const std::string& text, double* value) {
    std::string t = text;
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "nan" || t == "+nan" || t == "-nan") { *value = std::nan(""); return true; }
    if (t == "inf" || t == "+inf") { *value = HUGE_VAL; return true; }
    if (t == "-inf") { *value = -HUGE_VAL; return true; }
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    if (std::isnan(v) || std::isinf(v)) return false;  // only the spelled-out forms above
    *value = v;
    return true;
}

double number_or_throw(const std::string& text, const std::string& where) {
    double v = 0.0;
    if (!parse_number(text, &v)) throw UsageError{"not a number: '" + text + "' in " + where};
    return v;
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

// Rows of numbers, all of one length, into a column-major value.
embedded::Value from_rows(const std::vector<std::vector<double>>& rows, const std::string& where) {
    if (rows.empty()) return embedded::zeros(0, 0);
    const size_t cols = rows[0].size();
    for (const auto& r : rows)
        if (r.size() != cols) throw UsageError{"rows of different lengths in " + where};
    std::vector<double> data(rows.size() * cols);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < cols; ++c) data[r + c * rows.size()] = rows[r][c];
    return embedded::matrix(static_cast<long long>(rows.size()), static_cast<long long>(cols), std::move(data));
}

embedded::Value parse_literal(const std::string& text) {
    const std::string body = text.substr(1, text.size() - 2);
    std::vector<std::vector<double>> rows;
    std::stringstream parts(body);
    std::string part;
    bool any = false;
    while (std::getline(parts, part, ';')) {
        any = true;
        std::vector<double> values;
        for (const std::string& item : split_elements(part)) values.push_back(number_or_throw(item, text));
        rows.push_back(values);
    }
    if (!any || (rows.size() == 1 && rows[0].empty())) return embedded::zeros(0, 0);
    return from_rows(rows, text);
}

long long parse_count(const std::string& text, const std::string& where) {
    if (text.empty() || text.size() > 10) throw UsageError{"bad size in " + where};
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) throw UsageError{"bad size in " + where};
    return std::stoll(text);
}

embedded::Value parse_zeros(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.back() != ')') throw UsageError{"expected zeros(M,N): " + text};
    const std::string m = text.substr(6, comma - 6);
    const std::string n = text.substr(comma + 1, text.size() - comma - 2);
    return embedded::zeros(parse_count(m, text), parse_count(n, text));
}

embedded::Value parse_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw UsageError{"cannot read " + path};
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<double> values;
        std::istringstream items(line);
        std::string item;
        while (items >> item) values.push_back(number_or_throw(item, path));
        if (!values.empty()) rows.push_back(values);
    }
    return from_rows(rows, path);
}

embedded::Value parse_argument(const std::string& text) {
    if (text.empty()) throw UsageError{"empty argument"};
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return parse_literal(text);
    if (text.rfind("zeros(", 0) == 0) return parse_zeros(text);
    if (text.size() > 1 && text.front() == '@') return parse_file(text.substr(1));
    return embedded::scalar(number_or_throw(text, "argument"));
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
    if (length <= 0) return "mex";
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

int run(int argc, char** argv) {
    std::string plugin_dir;
    int nargout = 1;
    bool with_shape = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plugins" && i + 1 < argc) {
            plugin_dir = argv[++i];
        } else if (a == "--nargout" && i + 1 < argc) {
            const long long k = parse_count(argv[++i], "--nargout");
            if (k > 64) throw UsageError{"--nargout must be between 0 and 64"};
            nargout = static_cast<int>(k);
        } else if (a == "--shape") {
            with_shape = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s\n", kUsage);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + a};
        } else {
            break;
        }
    }
    if (i >= argc) throw UsageError{"no plug-in named"};
    const std::string name = argv[i++];
    if (!is_plain_name(name)) throw UsageError{"not a plug-in name: '" + name + "'"};

    // A matrix literal left unquoted arrives split at its spaces: join it up again.
    std::vector<embedded::Value> inputs;
    for (; i < argc; ++i) {
        std::string text = argv[i];
        while (text.front() == '[' && text.back() != ']' && i + 1 < argc) text += std::string(" ") + argv[++i];
        inputs.push_back(parse_argument(text));
    }

    if (plugin_dir.empty()) plugin_dir = default_plugin_dir();
    const std::string path = plugin_dir + "/" + name + kExtension;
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
