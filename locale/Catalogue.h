#pragma once
// One language's translations, read from a compiled GNU gettext catalogue (a .mo file made by
// msgfmt from po/LANG.po).

#include <map>
#include <optional>
#include <string>
#include <string_view>

class Catalogue {
public:
    // The catalogue in file, or nullopt with why (one line) when it cannot be read or is not a
    // well-formed .mo file: every count, offset and length is checked against the file's size
    // before it is used.
    static std::optional<Catalogue> read(const std::string& file, std::string& why);
    // The same from the bytes of a file.
    static std::optional<Catalogue> parse(std::string_view bytes, std::string& why);

    // The translation of text, or nullptr when the catalogue has none.
    const std::string* find(std::string_view text) const;
    std::size_t size() const { return translations_.size(); }

private:
    std::map<std::string, std::string, std::less<>> translations_;
};
