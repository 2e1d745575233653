"""Validates audit --json documents against docs/audit.schema.json (draft 2020-12).

usage: validate_audit_json.py SCHEMA FILE...; prints each violation and exits 1 when there is one.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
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
