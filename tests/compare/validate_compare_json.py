"""Validates compare --json documents against docs/compare.schema.json (draft 2020-12), whose
finding objects refer to docs/audit.schema.json.

usage: validate_compare_json.py DOCS_DIR FILE...; prints each violation and exits 1 when there is one.
"""
import json
import os
import sys

import jsonschema


def validator_for(schemas):
    """The compare schema, its references to the audit schema resolved in memory."""
    try:
        from referencing import Registry, Resource
    except ImportError:  # Debian's jsonschema 4.10 resolves with a RefResolver
        resolver = jsonschema.RefResolver.from_schema(schemas["compare.schema.json"], store=schemas)
        return jsonschema.Draft202012Validator(schemas["compare.schema.json"], resolver=resolver)
    registry = Registry().with_resources(
        (name, Resource.from_contents(schema)) for name, schema in schemas.items())
    return jsonschema.Draft202012Validator(schemas["compare.schema.json"], registry=registry)


def main():
    schemas = {}
    for name in ("compare.schema.json", "audit.schema.json"):
        with open(os.path.join(sys.argv[1], name), encoding="utf-8") as schema_file:
            schemas[name] = json.load(schema_file)
        jsonschema.Draft202012Validator.check_schema(schemas[name])
    validator = validator_for(schemas)
    failed = False
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as document_file:
            document = json.load(document_file)
        for error in validator.iter_errors(document):
            failed = True
            print(f"{path}: {'/'.join(str(part) for part in error.absolute_path)}: {error.message}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
