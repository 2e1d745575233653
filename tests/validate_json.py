"""Validates JSON documents against one of the schemas of docs/ (draft 2020-12); references to the
other schemas beside it (the compare schema's findings are the audit's) are resolved in memory.

usage: validate_json.py SCHEMA FILE...; prints each violation and exits 1 when there is one.
"""
import glob
import json
import os
import sys

import jsonschema


def validator_for(main_name, schemas):
    try:
        from referencing import Registry, Resource
    except ImportError:  # Debian's jsonschema 4.10 resolves with a RefResolver
        resolver = jsonschema.RefResolver.from_schema(schemas[main_name], store=schemas)
        return jsonschema.Draft202012Validator(schemas[main_name], resolver=resolver)
    registry = Registry().with_resources(
        (name, Resource.from_contents(schema)) for name, schema in schemas.items())
    return jsonschema.Draft202012Validator(schemas[main_name], registry=registry)


def main():
    main_path = sys.argv[1]
    schemas = {}
    for path in glob.glob(os.path.join(os.path.dirname(os.path.abspath(main_path)), "*.schema.json")):
        with open(path, encoding="utf-8") as schema_file:
            schemas[os.path.basename(path)] = json.load(schema_file)
        jsonschema.Draft202012Validator.check_schema(schemas[os.path.basename(path)])
    validator = validator_for(os.path.basename(main_path), schemas)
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
