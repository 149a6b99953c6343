#pragma once
// LabelTextReaders: how the headless report finds the text an object's label shows.
//
// The app does not know the interface module's label types. Each module that has a kind of text
// label (2D labels, 3D text) adds a reader: a function that looks at one object and returns the
// text its label shows, or nullopt when the object carries no label of that kind. The report asks
// the readers in the order they were added and takes the first answer. Readers look at the object
// itself only (not its children) and must not change the scene.
//
//   readers.add([](const SceneObject& o) -> std::optional<std::string> {
//       if (auto* t = o.get_component<ui::Text>()) return t->text;
//       return std::nullopt;
//   });

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fr {
class SceneObject;
}

namespace fr::app {

using LabelTextReader = std::function<std::optional<std::string>(const SceneObject&)>;

class LabelTextReaders {
  public:
    void add(LabelTextReader reader) { readers_.push_back(std::move(reader)); }
    /// The text of the first label found on `object`, or nullopt when it carries none.
    std::optional<std::string> read(const SceneObject& object) const {
        for (const auto& r : readers_)
            if (auto text = r(object)) return text;
        return std::nullopt;
    }
    std::size_t size() const { return readers_.size(); }

  private:
    std::vector<LabelTextReader> readers_;
};

}  // namespace fr::app
