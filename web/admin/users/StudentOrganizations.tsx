import { useQuery } from '@tanstack/react-query';
import { fetchOrganizations, orgKeys } from '../organizations/api';
import { Checkbox, Label, UserText } from '../../core/ui';

/** The main organization's name, once the organization list is known. */
export function useMainOrganizationName(): string | undefined {
  const orgs = useQuery({
    queryKey: orgKeys.all,
    queryFn: ({ signal }) => fetchOrganizations(signal),
  });
  return orgs.data?.find((o) => o.isMain)?.name;
}

/** Organizations a new learner joins: always the main one, and any others chosen here. */
export function StudentOrganizations({
  value,
  onChange,
}: {
  value: string[];
  onChange: (ids: string[]) => void;
}) {
  const orgs = useQuery({
    queryKey: orgKeys.all,
    queryFn: ({ signal }) => fetchOrganizations(signal),
  });
  const main = orgs.data?.find((o) => o.isMain);
  const others = (orgs.data ?? []).filter((o) => !o.isMain);
  return (
    <fieldset className="grid gap-3">
      <legend className="mb-2 text-sm font-semibold">Tổ chức học viên</legend>
      {orgs.isPending ? (
        <p className="text-sm text-muted-foreground">Đang tải danh sách tổ chức…</p>
      ) : orgs.isError ? (
        <p className="text-sm text-muted-foreground">
          Không tải được danh sách tổ chức. Học viên sẽ được thêm vào tổ chức chính.
        </p>
      ) : (
        <>
          {main && (
            <div className="flex items-start gap-2">
              <Checkbox id="org-main" checked disabled />
              <div className="grid gap-0.5">
                <Label htmlFor="org-main">
                  <UserText>{main.name}</UserText>
                </Label>
                <p className="text-sm text-muted-foreground">
                  Tổ chức chính — học viên luôn được thêm vào đây.
                </p>
              </div>
            </div>
          )}
          {others.length === 0 ? (
            <p className="text-sm text-muted-foreground">Chưa có tổ chức con nào để chọn thêm.</p>
          ) : (
            others.map((o) => (
              <div key={o.id} className="flex items-start gap-2">
                <Checkbox
                  id={`org-${o.id}`}
                  aria-label={`Thêm học viên vào tổ chức ${o.name}`}
                  checked={value.includes(o.id)}
                  onCheckedChange={(checked) =>
                    onChange(checked === true ? [...value, o.id] : value.filter((x) => x !== o.id))
                  }
                />
                <div className="grid gap-0.5">
                  <UserText className="text-sm font-medium">{o.name}</UserText>
                  <p className="text-sm text-muted-foreground">{`${o.slug} · Mã ${o.code}`}</p>
                </div>
              </div>
            ))
          )}
        </>
      )}
    </fieldset>
  );
}
