/*
 * Turns material JSON into settings and back, and hands out one shared material per file. Readers
 * report failure as text, an empty string meaning success. Each level puts its member's name in
 * front, so a bad gradient exponent surfaces as "sky: exponent: must be greater than 0", and
 * load_file() adds the file's path before that. get() joins the parts: it looks in the cache,
 * loads on a miss, and on failure logs the text and caches the fallback under that path instead.
 */
#include "platform/render/material.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace fr::render {
namespace {

const std::vector<std::string> k_members = {"color", "texture", "offset", "scale",
                                            "mode",  "cutoff",  "lit",    "sky"};
const std::vector<std::string> k_sky_members = {"top", "horizon", "bottom", "exponent"};

bool is_main_texture(std::string_view property) {
    return property == "_MainTex" || property == "_BaseMap";
}
bool is_main_color(std::string_view property) {
    return property == "_Color" || property == "_BaseColor";
}

std::string unknown_member(const std::string& key, const std::vector<std::string>& valid) {
    std::string near = nearest_name(key, valid);
    return "unknown member \"" + key + "\"" + (near.empty() ? "" : "; did you mean \"" + near + "\"?");
}

std::string read_sky(const Json& j, SkyGradient& sky) {
    if (!j.is_object())
        return "expected {\"top\": colour, \"horizon\": colour, \"bottom\": colour}, found " +
               describe_json(j);
    // Filled apart from `sky` and copied over only at the end, so a failed read leaves the
    // caller's gradient as it was. Colours left out keep their defaults, and even an empty object
    // enables the gradient.
    SkyGradient g;
    g.enabled = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        std::string e;
        if (k == "top")
            e = codec_detail::read_color(*it, g.top);
        else if (k == "horizon")
            e = codec_detail::read_color(*it, g.horizon);
        else if (k == "bottom")
            e = codec_detail::read_color(*it, g.bottom);
        else if (k == "exponent") {
            double v = 0;
            e = codec_detail::read_float(*it, v);
            // The range is checked only once a number was read, so a value of the wrong type keeps
            // its own message.
            if (e.empty() && v <= 0) e = "must be greater than 0";
            g.exponent = static_cast<float>(v);
        } else
            return unknown_member(k, k_sky_members);
        if (!e.empty()) return k + ": " + e;
    }
    sky = g;
    return {};
}

Json color_json(Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

}  // namespace

// Reads into fresh settings and moves them to `out` at the end. After a failure `out` is
// untouched; after a success, members absent from the document hold their defaults, not what `out`
// held before. The first bad member met ends the read.
std::string read_material_settings(const Json& j, MaterialSettings& out,
                                   const std::function<std::string(std::string_view)>& check_asset) {
    if (!j.is_object()) return "expected a material object {\"color\": …}, found " + describe_json(j);
    MaterialSettings s;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        std::string e;
        if (k == "color") {
            e = codec_detail::read_color(*it, s.color);
        } else if (k == "texture") {
            if (it->is_null()) {
                s.texture.path.clear();
            } else if (!it->is_string()) {
                e = "expected an asset path, found " + describe_json(*it);
            } else {
                s.texture.path = it->get<std::string>();
                // An empty path means no texture, so there is nothing to look up. `check_asset`
                // may itself be empty, which skips the check.
                if (!s.texture.path.empty() && check_asset) e = check_asset(s.texture.path);
            }
        } else if (k == "offset") {
            // Passes the address of x and a count of 2, so x and y must stay adjacent in Vec2.
            e = codec_detail::read_vec(*it, &s.texture_offset.x, 2);
        } else if (k == "scale") {
            e = codec_detail::read_vec(*it, &s.texture_scale.x, 2);
        } else if (k == "mode") {
            if (!it->is_string()) {
                e = "expected \"Opaque\", \"Cutout\" or \"Transparent\", found " + describe_json(*it);
            } else {
                std::string v = it->get<std::string>();
                bool found = false;
                std::vector<std::string> names;
                // The match is exact, case included: "cutout" is refused where "Cutout" is
                // accepted. The names are gathered on the way for the suggestion below.
                for (const auto& [mode, name] : EnumNames<BlendMode>::values) {
                    names.emplace_back(name);
                    if (v == name) {
                        s.mode = mode;
                        found = true;
                    }
                }
                if (!found) {
                    std::string near = nearest_name(v, names);
                    e = "unknown mode \"" + v + "\"" +
                        (near.empty() ? "" : "; did you mean \"" + near + "\"?");
                }
            }
        } else if (k == "cutoff") {
            double v = 0;
            e = codec_detail::read_float(*it, v);
            // Both ends are allowed: 0 and 1 pass, 1.5 is refused.
            if (e.empty() && (v < 0 || v > 1)) e = "must lie in 0..1";
            s.cutoff = static_cast<float>(v);
        } else if (k == "lit") {
            if (!it->is_boolean())
                e = "expected true or false, found " + describe_json(*it);
            else
                s.lit = it->get<bool>();
        } else if (k == "sky") {
            e = read_sky(*it, s.sky);
        } else {
            // An unknown member is an error, so a misspelt "colour" cannot quietly leave the
            // surface white. The message already names the key and needs no prefix.
            return unknown_member(k, k_members);
        }
        if (!e.empty()) return k + ": " + e;
    }
    out = std::move(s);
    return {};
}

Json write_material_settings(const MaterialSettings& s) {
    Json j = Json::object();
    j["color"] = color_json(s.color);
    if (!s.texture.empty()) j["texture"] = s.texture.path;
    j["offset"] = Json::array({s.texture_offset.x, s.texture_offset.y});
    j["scale"] = Json::array({s.texture_scale.x, s.texture_scale.y});
    j["mode"] = FieldCodec<BlendMode>::write(s.mode);
    // Written only for the mode that uses it: an opaque material with a cutoff of 0.3 reads back
    // with the default 0.5.
    if (s.mode == BlendMode::cutout) j["cutoff"] = s.cutoff;
    j["lit"] = s.lit;
    // The mere presence of "sky" enables the gradient on reading, so a disabled one has to be left
    // out altogether.
    if (s.sky.enabled)
        j["sky"] = {{"top", color_json(s.sky.top)},
                    {"horizon", color_json(s.sky.horizon)},
                    {"bottom", color_json(s.sky.bottom)},
                    {"exponent", s.sky.exponent}};
    return j;
}

// ---------------------------------------------------------------- Material

Material::Extra& Material::extra(std::string_view property) {
    for (auto& [name, e] : extras_)
        if (name == property) return e;
    log::warning("material '" + name_ + "' has no property \"" + std::string(property) +
                 "\" that is drawn (the main texture is \"_MainTex\", the colour \"_Color\")");
    // Storing the entry is what limits the warning to one per name and material: the next call
    // finds it in the loop above. Growing the vector can move its entries, so a returned reference
    // must not be kept across another call.
    extras_.emplace_back(std::string(property), Extra{});
    return extras_.back().second;
}

// The getters search here and not through extra(), so asking for an unknown property neither logs
// a warning nor adds an entry.
const Material::Extra* Material::find_extra(std::string_view property) const {
    for (const auto& [name, e] : extras_)
        if (name == property) return &e;
    return nullptr;
}

void Material::set_texture_offset(std::string_view property, Vec2 uv) {
    if (is_main_texture(property))
        settings_.texture_offset = uv;
    else
        extra(property).offset = uv;
}

// A name that was never set reads as (0, 0), the same offset a new Extra starts with.
Vec2 Material::texture_offset(std::string_view property) const {
    if (is_main_texture(property)) return settings_.texture_offset;
    const Extra* e = find_extra(property);
    return e ? e->offset : Vec2{0, 0};
}

void Material::set_texture_scale(std::string_view property, Vec2 uv) {
    if (is_main_texture(property))
        settings_.texture_scale = uv;
    else
        extra(property).scale = uv;
}

Vec2 Material::texture_scale(std::string_view property) const {
    if (is_main_texture(property)) return settings_.texture_scale;
    const Extra* e = find_extra(property);
    return e ? e->scale : Vec2{1, 1};
}

// Offset, scale and colour of an undrawn name share one Extra, so setting its colour after its
// offset adds no second entry or warning.
void Material::set_color(std::string_view property, Color c) {
    if (is_main_color(property))
        settings_.color = c;
    else
        extra(property).color = c;
}

Color Material::get_color(std::string_view property) const {
    if (is_main_color(property)) return settings_.color;
    const Extra* e = find_extra(property);
    return e ? e->color : Color::white();
}

// ---------------------------------------------------------------- MaterialLibrary

MaterialLibrary::MaterialLibrary(World& world) : run_(world.run()) {}

std::shared_ptr<Material> MaterialLibrary::load_file(const std::filesystem::path& assets,
                                                     std::string_view path, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path file = assets / fs::path(std::string(path));
    JsonRead read = read_json_file(file);
    if (!read) {
        error = std::move(read.error);
        return nullptr;
    }
    const Json& j = read.value;
    MaterialSettings s;
    auto check = [&assets](std::string_view p) -> std::string {
        std::error_code ec;
        // The error_code overload does not throw on a file system error; it returns false, which
        // ends in the ordinary "no asset" message.
        if (fs::is_regular_file(assets / fs::path(std::string(p)), ec)) return {};
        return "no asset \"" + std::string(p) + "\" in " + assets.string();
    };
    if (auto e = read_material_settings(j, s, check); !e.empty()) {
        error = "material " + std::string(path) + ": " + e;
        return nullptr;
    }
    // The name is the file name without folder or extension: "materials/Track.json" gives "Track".
    std::string name = fs::path(std::string(path)).stem().string();
    return std::make_shared<Material>(std::move(name), std::move(s));
}

// Built on first use and shared by every path that failed, so a change made through one user shows
// on the others. clear() leaves it in place.
std::shared_ptr<Material> MaterialLibrary::fallback() {
    if (!fallback_) {
        MaterialSettings s;
        s.color = {1, 0, 1, 1};
        // Unlit, so the magenta does not depend on the scene's light.
        s.lit = false;
        fallback_ = std::make_shared<Material>("Missing material", s);
    }
    return fallback_;
}

std::shared_ptr<Material> MaterialLibrary::get(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::string error;
    std::shared_ptr<Material> m = load_file(run_.assets_dir(), path, error);
    if (!m) {
        log::error(error);
        m = fallback();
    }
    // Failures are cached as well, so a broken file is read and logged once however often it is
    // asked for. A mended file is picked up only after clear().
    cache_.emplace(std::string(path), m);
    return m;
}

}  // namespace fr::render
