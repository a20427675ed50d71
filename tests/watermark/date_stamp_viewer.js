// Runs a date stamp's script the way a PDF viewer would, with the viewer's objects stubbed:
// this.getField, util.printd, app and event. Reads {"script": ..., "fields": [names]} from the
// file named on the command line and prints the fields' values as JSON.
"use strict";
const fs = require("fs");
const vm = require("vm");

const input = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));

const pad = (n, width) => String(n).padStart(width, "0");
const monthNames = ["January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"];
const dayNames = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

// The viewer's date format: longest token first; a backslash quotes the next character.
function printd(format, date) {
    if (typeof format !== "string" || Object.prototype.toString.call(date) !== "[object Date]") throw new Error("printd arguments");
    const hours12 = date.getHours() % 12 === 0 ? 12 : date.getHours() % 12;
    const tokens = [
        ["mmmm", () => monthNames[date.getMonth()]],
        ["mmm", () => monthNames[date.getMonth()].slice(0, 3)],
        ["mm", () => pad(date.getMonth() + 1, 2)],
        ["m", () => String(date.getMonth() + 1)],
        ["dddd", () => dayNames[date.getDay()]],
        ["ddd", () => dayNames[date.getDay()].slice(0, 3)],
        ["dd", () => pad(date.getDate(), 2)],
        ["d", () => String(date.getDate())],
        ["yyyy", () => String(date.getFullYear())],
        ["yy", () => pad(date.getFullYear() % 100, 2)],
        ["HH", () => pad(date.getHours(), 2)],
        ["H", () => String(date.getHours())],
        ["hh", () => pad(hours12, 2)],
        ["h", () => String(hours12)],
        ["MM", () => pad(date.getMinutes(), 2)],
        ["M", () => String(date.getMinutes())],
        ["ss", () => pad(date.getSeconds(), 2)],
        ["s", () => String(date.getSeconds())],
        ["tt", () => (date.getHours() < 12 ? "am" : "pm")],
        ["t", () => (date.getHours() < 12 ? "a" : "p")],
    ];
    let out = "";
    for (let i = 0; i < format.length;) {
        if (format[i] === "\\" && i + 1 < format.length) {
            out += format[i + 1];
            i += 2;
            continue;
        }
        const token = tokens.find(([t]) => format.startsWith(t, i));
        if (token) {
            out += token[1]();
            i += token[0].length;
        } else {
            out += format[i++];
        }
    }
    return out;
}

const fields = {};
for (const name of input.fields) fields[name] = { name, value: "" };
const alerts = [];
const sandbox = {
    getField: (name) => (Object.prototype.hasOwnProperty.call(fields, name) ? fields[name] : null),
    util: { printd },
    app: { viewerVersion: 11, alert: (message) => alerts.push(String(message)) },
    event: { name: "Open", type: "Doc" },
    console: { println: () => {} },
};
vm.createContext(sandbox);
vm.runInContext(input.script, sandbox, { timeout: 5000 });
const values = {};
for (const name of input.fields) values[name] = fields[name].value;
process.stdout.write(JSON.stringify({ values, alerts }));
