#include "app/describe_types.hpp"

#include <cmath>
#include <memory>
#include <ostream>

#include "app/register_types.hpp"
#include "platform/core/component.hpp"
#include "platform/core/json_reader.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/type_registry.hpp"

// Sections: value text · one type · the command

namespace fr::app {
namespace {

// ---------------------------------------------------------------- value text

/// Compact JSON with numbers in their shortest form: a float field's 0.6 reads "0.6", not the
/// double 0.6000000238418579 it widens to.
void append_value(const Json& v, std::string& out) {
    if (v.is_number_float()) {
        const double d = v.get<double>();
        const auto f = static_cast<float>(d);
        out += std::isfinite(d) && static_cast<double>(f) == d ? format_number(f) : format_number(d);
    } else if (v.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            append_value(v[i], out);
        }
        out += ']';
    } else if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ": ";
            append_value(it.value(), out);
        }
        out += '}';
    } else {
        out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::string value_text(const Json& v) {
    std::string out;
    append_value(v, out);
    return out;
}

struct FieldLine {
    std::string name, kind, default_value, range;
};

struct TypeView {
    std::string name, what;
    std::vector<FieldLine> fields;
    std::vector<FieldLine> state;
    std::vector<std::string> calls;
};

std::string range_text(const FieldDesc& f) {
    if (!f.range) return {};
    std::string text = f.range->text();
    if (f.range->step > 0) text += ", step " + format_number(f.range->step);
    return text;
}

std::string call_text(const CallDesc& c) {
    return c.name + (c.arg == ArgKind::none ? "()" : "(" + std::string(arg_kind_name(c.arg)) + ")");
}

TypeView view_of(const TypeDesc& desc) {
    TypeView v;
    v.name = desc.name;
    v.what = desc.is_component ? "component" : "settings";
    // Defaults come from a fresh instance; types that cannot be made without arguments show none.
    std::unique_ptr<Component> fresh = desc.create_component ? desc.create_component() : nullptr;
    const void* object = fresh && desc.component_to_object ? desc.component_to_object(fresh.get()) : nullptr;
    for (const FieldDesc& f : desc.fields) {
        FieldLine line{f.name, f.kind, {}, range_text(f)};
        if (f.read_only) {
            v.state.push_back(std::move(line));
            continue;
        }
        if (object) line.default_value = value_text(f.write(object));
        v.fields.push_back(std::move(line));
    }
    for (const CallDesc& c : desc.calls) v.calls.push_back(call_text(c));
    if (desc.is_component)
        for (const CallDesc& c : TypeRegistry::object_calls())
            v.calls.push_back(call_text(c) + " (its object)");
    return v;
}

// ---------------------------------------------------------------- one type

std::string text_of(const TypeView& v) {
    std::string out = v.name + " (" + v.what + ")\n";
    out += "level data:\n";
    if (v.fields.empty()) out += "  (none)\n";
    for (const FieldLine& f : v.fields) {
        out += "  " + f.name + ": " + f.kind;
        if (!f.default_value.empty()) out += "; default " + f.default_value;
        if (!f.range.empty()) out += "; range " + f.range;
        out += '\n';
    }
    if (!v.state.empty()) {
        out += "run-time state (read-only):\n";
        for (const FieldLine& f : v.state) out += "  " + f.name + ": " + f.kind + '\n';
    }
    out += "operations:\n";
    if (v.calls.empty()) out += "  (none)\n";
    for (const std::string& c : v.calls) out += "  " + c + '\n';
    return out;
}

/// Table cells: a '|' would end the cell, and backticks keep values apart from prose.
std::string cell(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string markdown_of(const TypeView& v) {
    std::string out =
        "## " + v.name + "\n\n" + (v.what == "component" ? "Component." : "Settings type.") + "\n\n";
    if (v.fields.empty()) {
        out += "No level-data fields.\n\n";
    } else {
        out += "| field | kind | default | editor range |\n|---|---|---|---|\n";
        for (const FieldLine& f : v.fields)
            out += "| `" + f.name + "` | " + cell(f.kind) + " | " +
                   (f.default_value.empty() ? "" : "`" + cell(f.default_value) + "`") + " | " +
                   cell(f.range) + " |\n";
        out += '\n';
    }
    if (!v.state.empty()) {
        out += "Run-time state (read-only): ";
        for (std::size_t i = 0; i < v.state.size(); ++i)
            out += (i ? ", " : "") + std::string("`") + v.state[i].name + "` (" + v.state[i].kind + ")";
        out += ".\n\n";
    }
    if (!v.calls.empty()) {
        out += "Operations: ";
        for (std::size_t i = 0; i < v.calls.size(); ++i)
            out += (i ? ", " : "") + std::string("`") + v.calls[i] + "`";
        out += ".\n\n";
    }
    return out;
}

}  // namespace

std::string describe_type_text(const TypeDesc& desc) {
    return text_of(view_of(desc));
}

// ---------------------------------------------------------------- the command

int run_describe(const DescribeOptions& options, const AppSetup& setup, std::ostream& out,
                 std::ostream& err) {
    TypeRegistry registry;
    register_all_types(registry);
    if (setup.extra_types) setup.extra_types(registry);
    if (options.markdown) {
        out << "# Component types\n\n"
               "Every type level data may use, with its fields (kind, default, editor range), its read-only\n"
               "run-time state and its operations. Generated by `scripts/gen-components-doc` from\n"
               "`fruitroll describe --markdown`; do not edit by hand. Values outside an editor range are\n"
               "clamped when a level loads, with a warning naming the object and field.\n\n";
        for (const std::string& name : registry.names()) out << markdown_of(view_of(*registry.find(name)));
        out.flush();
        return 0;
    }
    if (options.type.empty()) {
        for (const std::string& name : registry.names()) {
            const TypeDesc& d = *registry.find(name);
            out << name << (d.is_component ? " (component)" : " (settings)") << '\n';
        }
        out.flush();
        return 0;
    }
    const TypeDesc* desc = registry.find(options.type);
    if (!desc) {
        const std::string near = registry.nearest(options.type);
        err << "fruitroll: describe: no type \"" << options.type << "\" is registered"
            << (near.empty() ? "" : "; did you mean \"" + near + "\"?")
            << " (fruitroll describe lists them)\n";
        err.flush();
        return 2;
    }
    out << describe_type_text(*desc);
    out.flush();
    return 0;
}

}  // namespace fr::app
