#ifndef BRIM_PARAMS_PARAM_TYPES_H
#define BRIM_PARAMS_PARAM_TYPES_H

#include <string>
#include <utility>
#include <vector>

#include "params/param.h"

// The parameter types a setting's "type" attribute names. Attribute texts are
// kept as written and judged at each validation; an empty one switches its
// check off. A refused text is a false result, except where noted.

// Lengths and pattern; a bad length or pattern text throws out of validate.
class ParamString : public Param {
public:
    ParamString(QmComponent* owner, const std::string& id, const std::string& minLength,
                const std::string& maxLength, const std::string& regex);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string minLength;
    std::string maxLength;
    std::string regex;
};

// The string checks, explaining a refusal in `detail`; never throws.
class ParamPassword : public Param {
public:
    ParamPassword(QmComponent* owner, const std::string& id, const std::string& minLength,
                  const std::string& maxLength, const std::string& regex, const std::string& validateWithLogin);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string minLength;
    std::string maxLength;
    std::string regex;
    std::string validateWithLogin;
};

class ParamInteger : public Param {
public:
    ParamInteger(QmComponent* owner, const std::string& id, const std::string& minValue,
                 const std::string& maxValue);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string minValue;
    std::string maxValue;
};

class ParamFloat : public Param {
public:
    ParamFloat(QmComponent* owner, const std::string& id, const std::string& minValue, const std::string& maxValue);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string minValue;
    std::string maxValue;
};

class ParamEmail : public Param {
public:
    ParamEmail(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

class ParamDomain : public Param {
public:
    ParamDomain(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

class ParamHostname : public Param {
public:
    ParamHostname(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// A full directory path; explains a refusal in `detail`; stored without trailing slashes.
class ParamPath : public Param {
public:
    ParamPath(QmComponent* owner, const std::string& id, bool mustExist);
    std::string getType() const override;
    bool validate(const std::string& text) override;
    void assign(const std::string& text) override;

    bool mustExist;
};

class ParamUrl : public Param {
public:
    ParamUrl(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// Yes/no words, stored as "true" or "false"; sub-settings in the branch "true".
class ParamBool : public SubParams {
public:
    ParamBool(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
    void assign(const std::string& text) override;
};

// One of the choice ids; each choice's sub-settings in the branch of its id.
class ParamEnum : public SubParams {
public:
    typedef std::vector<std::pair<std::string, std::string> > choices_t; // (id, localized name)

    ParamEnum(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
    void setChoices(const choices_t& list);

    choices_t choices;
};

// Display only: a name and a description.
class ParamStatic : public Param {
public:
    ParamStatic(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// A value the operator is not asked for.
class ParamHidden : public Param {
public:
    ParamHidden(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// Gathers its children (branch "") under one description.
class ParamGroup : public SubParams {
public:
    ParamGroup(QmComponent* owner, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

#endif
