// The drawing of a result: the piston in its bore, seen from above, with
// the three values as the program printed them.
import { DIMENSIONS } from "../logic/facts.js";
import { signOf, isWithinRange } from "../logic/report.js";

const SVG = "http://www.w3.org/2000/svg";

function svgElement(name, attributes, text) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes))
    element.setAttribute(key, value);
  if (text !== undefined)
    element.textContent = text;
  return element;
}

// A ring between two radii around the drawing's centre.
function ring(outer, inner, className) {
  const circle = (r) => `M ${105 - r} 120 a ${r} ${r} 0 1 0 ${2 * r} 0 a ${r} ${r} 0 1 0 ${-2 * r} 0 `;
  return svgElement("path", { d: circle(outer) + circle(inner), "fill-rule": "evenodd", class: className });
}

// The piston in its bore, seen from above; the clearance is drawn far
// larger than it is, so that it can be seen at all, and an interference
// as the piston reaching into the bore's wall. Values beyond the program's
// numbers have no size to draw. Whether an interference is allowed is the
// band's to say, in the verdict; the drawing shows only that it is one.
export function draw(figure, values) {
  figure.replaceChildren();
  if (values === null || !isWithinRange(values))
    return;
  const boreRadius = 88;
  const sign = signOf(values.clearance);
  const pistonRadius = sign < 0 ? boreRadius + 8 : boreRadius - 14 * sign;
  const svg = svgElement("svg", { viewBox: "0 0 380 250", role: "img" });
  const fit = sign < 0 ? "overlapping the bore's wall: larger than the bore (an interference fit)" : sign === 0 ?
    "touching the bore" : "with clearance all round";
  svg.setAttribute("aria-label", "Piston " + values.piston[0] + " in. in a bore of " +
    values.bore[0] + " in., " + fit + "; clearance " + values.clearance[0] + " in.");
  svg.append(
    ring(boreRadius + 14, boreRadius, "wall"),
    svgElement("circle", { cx: 105, cy: 120, r: pistonRadius, class: "piston" }),
  );
  if (sign < 0)
    svg.append(ring(pistonRadius, boreRadius, "overlap"));
  DIMENSIONS.forEach(({ name, title }, i) => {
    const [inches, millimetres] = values[name];
    const y = 50 + 70 * i;
    svg.append(
      svgElement("text", { x: 225, y, class: "label" }, title),
      svgElement("text", { x: 225, y: y + 18 }, inches + " in."),
      svgElement("text", { x: 225, y: y + 36 }, millimetres + " mm"),
    );
  });
  const caption = document.createElement("figcaption");
  caption.textContent = sign < 0 ?
    "An interference, not to scale: the piston is drawn reaching far deeper into the bore's wall than it does." :
    "Not to scale: the clearance is drawn far larger than it is.";
  figure.append(svg, caption);
}
